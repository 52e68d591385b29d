// Loading a whole generated game (200 sets of every kind and 50 maps of 32 x 32
// tiles with actors, pick-ups and lights) from the package held in memory, as
// the start of a game does: sets, interfaces, maps reached by reference,
// linking. Two baselines inflate the same entries alone, the share of the
// load that zlib takes: into fresh buffers, on as many threads as the
// package's parse inflates on, while the previous iteration's output is still
// held as the load's previous package is; and on one thread into buffers
// allocated and written before the timing, zlib's own speed with no allocation
// nor first touch of a page. All report wall time, and CPU time of every
// thread of the process (the parse inflates on helper threads). Prints the
// load's ratio to each baseline in each repetition (the load's n-th over the
// baseline's n-th), min / median / max of those ratios.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/package.h"
#include "core/task_pool.h"
#include "data/game_data.h"
#include "data/game_loading.h"
#include "generated_game.h"
#include "ratio_reporter.h"
#include "support/sample_game.h"

namespace kiv {
namespace {

constexpr std::int32_t kSets = 200;
constexpr std::int32_t kMaps = 50;

const ByteList& GamePackage() {
  static const ByteList bytes = test::GeneratedGamePackage(kSets, kMaps).Build();
  return bytes;
}

// Returns how many of the generated maps were reached.
std::int32_t LoadWholeGame() {
  bench::OpenGeneratedGame(GamePackage());
  dataSettings.gridCellSize = 8;
  LoadGameData();
  return bench::ReachGeneratedMaps(kMaps);
}

void BM_LoadGeneratedGame(benchmark::State& state) {
  GamePackage();  // built once, outside the timing
  for (auto _ : state) {
    if (LoadWholeGame() != kMaps) {
      state.SkipWithError("the generated maps did not load");
      break;
    }
  }
  state.counters["maps"] = static_cast<double>(gameData.maps.LastIndex() + 1);
}
BENCHMARK(BM_LoadGeneratedGame)
    ->MinWarmUpTime(0.5)
    ->MinTime(0.5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A compressed entry's stream as PackageParse finds it, and how many bytes it inflates to.
struct PackedStream {
  ByteList packed;
  std::size_t unpacked = 0;
};

// What PackageParse inflates for the game's package, and what it made of it.
struct GameStreams {
  std::vector<PackageEntry> entries;
  std::vector<PackedStream> streams;  // one per compressed entry, in order
  std::uint64_t bytes = 0;            // of every entry, compressed or not
};

const GameStreams& TheStreams() {
  static const GameStreams game = [] {
    GameStreams made;
    made.entries = PackageParse(GamePackage().data(), GamePackage().size(), kPackageOldNameLength);
    for (const PackageEntry& entry : made.entries) {
      made.bytes += entry.bytes.size();
      if (!entry.compressed) continue;
      ByteList packed(static_cast<std::size_t>(entry.storedSize));
      std::copy_n(GamePackage().begin() + entry.position, packed.size(), packed.begin());
      made.streams.push_back({std::move(packed), entry.bytes.size()});
    }
    return made;
  }();
  return game;
}

// Inflates the stream into output, which holds its unpacked size.
bool Inflate(const PackedStream& stream, ByteList& output) {
  uLongf size = static_cast<uLongf>(output.size());
  return uncompress(output.data(), &size, stream.packed.data(), static_cast<uLong>(stream.packed.size())) ==
             Z_OK &&
         size == output.size();
}

// Whether outputs are the bytes the parse made of the compressed entries.
bool SameAsParsed(const GameStreams& game, const std::vector<ByteList>& outputs) {
  std::size_t k = 0;
  for (const PackageEntry& entry : game.entries) {
    if (!entry.compressed) continue;
    if (k >= outputs.size() || outputs[k++] != entry.bytes) return false;
  }
  return k == outputs.size();
}

// What PackageParse inflates for the same package: every compressed entry,
// each into a buffer of its own, on the threads the parse takes for it.
void BM_InflateGeneratedGame(benchmark::State& state) {
  const GameStreams& game = TheStreams();
  const std::vector<PackedStream>& streams = game.streams;
  // As many threads as the parse fills its entries on (256 KiB of bytes a thread).
  const std::size_t threads =
      static_cast<std::size_t>(std::min<std::uint64_t>(UsableCores(), game.bytes / (256u << 10) + 1));
  std::vector<ByteList> held;
  for (auto _ : state) {
    std::vector<ByteList> outputs(streams.size());
    std::vector<char> inflated(streams.size(), 1);
    RunIndependentTasks(streams.size(), threads, [&](std::size_t k) {
      outputs[k].resize(streams[k].unpacked);
      inflated[k] = Inflate(streams[k], outputs[k]) ? 1 : 0;
    });
    held = std::move(outputs);  // the previous iteration's output goes, as the previous package does
    if (std::find(inflated.begin(), inflated.end(), 0) != inflated.end()) {
      state.SkipWithError("uncompress failed");
      break;
    }
  }
  // The last output is what the parse made of the same streams.
  if (!state.error_occurred() && !SameAsParsed(game, held))
    state.SkipWithError("the inflated bytes differ from the parsed entries");
  state.counters["threads"] = static_cast<double>(threads);
}
BENCHMARK(BM_InflateGeneratedGame)
    ->MinWarmUpTime(0.5)
    ->MinTime(0.5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// zlib alone on one thread: every compressed entry inflated one after another
// into its buffer, allocated and written before the timing and reused by
// every iteration.
void BM_InflateGeneratedGameOneThread(benchmark::State& state) {
  const GameStreams& game = TheStreams();
  std::vector<ByteList> outputs;
  for (const PackedStream& stream : game.streams) outputs.emplace_back(stream.unpacked);
  for (auto _ : state) {
    bool inflated = true;
    for (std::size_t k = 0; k < game.streams.size() && inflated; ++k)
      inflated = Inflate(game.streams[k], outputs[k]);
    if (!inflated) {
      state.SkipWithError("uncompress failed");
      break;
    }
  }
  // zlib checked every iteration's output against its stream's Adler-32; the
  // last output is also compared with what the parse made.
  if (!state.error_occurred() && !SameAsParsed(game, outputs))
    state.SkipWithError("the inflated bytes differ from the parsed entries");
  state.counters["threads"] = 1;
}
BENCHMARK(BM_InflateGeneratedGameOneThread)
    ->MinWarmUpTime(0.5)
    ->MinTime(0.5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kiv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name :
       {"BM_LoadGeneratedGame", "BM_InflateGeneratedGame", "BM_InflateGeneratedGameOneThread"})
    reporter.PrintTimes(name, "ms");
  reporter.PrintRatio("Load / inflate on the parse's threads into fresh buffers", "BM_LoadGeneratedGame",
                      "BM_InflateGeneratedGame");
  reporter.PrintRatio("Load / inflate on one thread into buffers written before", "BM_LoadGeneratedGame",
                      "BM_InflateGeneratedGameOneThread");
  benchmark::Shutdown();
  return 0;
}
