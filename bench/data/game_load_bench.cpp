// Loading a whole generated game (200 sets of every kind and 50 maps of 32 x 32
// tiles with actors, pick-ups and lights) from the package held in memory, as
// the start of a game does: sets, interfaces, maps reached by reference,
// linking. A second benchmark measures inflating the same entries alone, the
// share of the load that zlib takes: into fresh buffers, on as many threads as
// the package's parse inflates on, while the previous iteration's output is
// still held as the load's previous package is. Both report wall time, and
// CPU time of every thread of the process (the inflating runs on helper
// threads).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/package.h"
#include "core/task_pool.h"
#include "data/game_data.h"
#include "data/game_loading.h"
#include "generated_game.h"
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
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Where PackageParse puts each compressed entry's stream and how many bytes it inflates to.
struct PackedStream {
  ByteList packed;
  std::size_t unpacked = 0;
};

// What PackageParse inflates for the same package: every compressed entry,
// each into a buffer of its own, on the threads the parse takes for it.
void BM_InflateGeneratedGame(benchmark::State& state) {
  const std::vector<PackageEntry> entries =
      PackageParse(GamePackage().data(), GamePackage().size(), kPackageOldNameLength);
  std::vector<PackedStream> streams;
  std::uint64_t bytes = 0;
  for (const PackageEntry& entry : entries) {
    bytes += entry.bytes.size();
    if (!entry.compressed) continue;
    ByteList packed(static_cast<std::size_t>(entry.storedSize));
    std::copy_n(GamePackage().begin() + entry.position, packed.size(), packed.begin());
    streams.push_back({std::move(packed), entry.bytes.size()});
  }
  // As many threads as the parse fills its entries on (256 KiB of bytes a thread).
  const std::size_t threads =
      static_cast<std::size_t>(std::min<std::uint64_t>(UsableCores(), bytes / (256u << 10) + 1));
  std::vector<ByteList> held;
  for (auto _ : state) {
    std::vector<ByteList> outputs(streams.size());
    std::vector<int> results(streams.size(), Z_OK);
    RunIndependentTasks(streams.size(), threads, [&](std::size_t k) {
      outputs[k].resize(streams[k].unpacked);
      uLongf size = static_cast<uLongf>(outputs[k].size());
      results[k] = uncompress(outputs[k].data(), &size, streams[k].packed.data(),
                              static_cast<uLong>(streams[k].packed.size()));
      if (results[k] == Z_OK && size != outputs[k].size()) results[k] = Z_DATA_ERROR;
    });
    held = std::move(outputs);  // the previous iteration's output goes, as the previous package does
    if (std::any_of(results.begin(), results.end(), [](int result) { return result != Z_OK; })) {
      state.SkipWithError("uncompress failed");
      break;
    }
  }
  // The last output is what the parse made of the same streams.
  std::size_t k = 0;
  for (const PackageEntry& entry : entries) {
    if (!entry.compressed || state.error_occurred()) continue;
    if (held[k++] != entry.bytes) state.SkipWithError("the inflated bytes differ from the parsed entries");
  }
  state.counters["threads"] = static_cast<double>(threads);
}
BENCHMARK(BM_InflateGeneratedGame)
    ->MinWarmUpTime(0.5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv
