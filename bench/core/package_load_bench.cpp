// Loading a package of about 50 MB of compressed entries (read from the file,
// every entry inflated into a table of its own bytes), against plain zlib
// uncompress of the same streams already in memory on one thread: once into
// fresh buffers allocated in the timing, as a load must (the baseline), and
// once into buffers allocated and faulted in before the timing, a bound that
// no load can match.
//
// Every timed run is made in a child process forked for it from the same
// state of this process, which has never loaded, inflated nor started a
// thread (a child of its own builds the fixture): so the load's threads and
// the baselines start from the same memory, with no malloc arena or freed
// page warmed by an earlier run. Each run reports the page faults it took
// (every thread of the child), and its bytes are checked against the
// contents' checksums. Prints the load's ratio to each in each repetition
// (the load's n-th over the baseline's n-th), min / median / max of those
// ratios. The load uses the cores it may run on (taskset limits them).
#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/package.h"
#include "ratio_reporter.h"
#include "support/package_writer.h"

namespace {

using kiv::ByteList;

constexpr std::size_t kTargetPackedBytes = 50u << 20;
constexpr std::uint32_t kMostUnpackedBytes = 2u << 20;  // MakeContent makes under 1.1 MiB

struct PackedEntry {
  ByteList stream;
  std::int32_t unpackedSize = 0;
  uLong checksum = 0;  // CRC-32 of the content
};

struct Fixture {
  std::string folder;
  std::string path;
  std::vector<PackedEntry> entries;
  std::uint64_t unpackedTotal = 0;
  std::uint64_t packedTotal = 0;
};

// Entry contents of two kinds that compress like game data: text-like records
// (about 3:1) and noisy image-like rows (about 1.5:1).
ByteList MakeContent(std::size_t index) {
  std::uint32_t seed = static_cast<std::uint32_t>(index) * 2654435761u + 1;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const std::size_t size = 64 * 1024 + (next() % (1024 * 1024));
  ByteList bytes;
  bytes.reserve(size);
  if (index % 2 == 0) {
    static const char* const words[] = {"Actor",  "Door",  "Zone",    "Light",  "Speaker", "PickUp",
                                        "Spawn",  "Field", "Trigger", "Script", "Map",     "Tile",
                                        "Sprite", "Sound", "Font",    "Item"};
    while (bytes.size() < size) {
      const char* word = words[next() % 16];
      bytes.insert(bytes.end(), word, word + std::char_traits<char>::length(word));
      const std::string number = std::to_string(next() % 100000);
      bytes.insert(bytes.end(), number.begin(), number.end());
      bytes.push_back(next() % 7 == 0 ? '\n' : ' ');
    }
  } else {
    std::uint8_t value = 128;
    while (bytes.size() < size) {
      value = static_cast<std::uint8_t>(value + static_cast<int>(next() % 9) - 4);
      bytes.push_back(value);
    }
  }
  bytes.resize(size);
  return bytes;
}

uLong Checksum(const std::uint8_t* bytes, std::size_t size) {
  return crc32_z(crc32_z(0, nullptr, 0), bytes, size);
}

PackedEntry Pack(std::size_t index) {
  const ByteList content = MakeContent(index);
  return {kiv::test::CompressLevel9(content), static_cast<std::int32_t>(content.size()),
          Checksum(content.data(), content.size())};
}

// Whether the bytes are the entry's content.
bool SameContent(const PackedEntry& entry, const std::uint8_t* bytes, std::size_t size) {
  return size == static_cast<std::size_t>(entry.unpackedSize) && Checksum(bytes, size) == entry.checksum;
}

// Freed memory goes back to the system (in every arena), so that every child
// forked from this process starts from the same memory.
void ReturnFreedMemory() { malloc_trim(0); }

// Packs entries on every core until they reach the target size.
std::vector<PackedEntry> PackEntries() {
  std::vector<PackedEntry> entries;
  std::size_t packed = 0;
  const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
  while (packed < kTargetPackedBytes) {
    std::vector<std::future<PackedEntry>> batch;
    for (std::size_t i = 0; i < workers; ++i) {
      batch.push_back(std::async(std::launch::async, Pack, entries.size() + i));
    }
    for (auto& future : batch) {
      entries.push_back(future.get());
      packed += entries.back().stream.size();
    }
  }
  return entries;
}

// The entries as the child that packed them hands them over: per entry its
// unpacked size, checksum and stream size (u32 each), then the stream.
ByteList SerializeEntries(const std::vector<PackedEntry>& entries) {
  ByteList bytes;
  for (const PackedEntry& entry : entries) {
    const std::uint32_t head[3] = {static_cast<std::uint32_t>(entry.unpackedSize),
                                   static_cast<std::uint32_t>(entry.checksum),
                                   static_cast<std::uint32_t>(entry.stream.size())};
    const auto* headBytes = reinterpret_cast<const std::uint8_t*>(head);
    bytes.insert(bytes.end(), headBytes, headBytes + sizeof head);
    bytes.insert(bytes.end(), entry.stream.begin(), entry.stream.end());
  }
  return bytes;
}

// The entries SerializeEntries wrote, or nothing when the bytes do not hold them.
std::optional<std::vector<PackedEntry>> DeserializeEntries(const ByteList& bytes) {
  std::vector<PackedEntry> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::uint32_t head[3];
    if (bytes.size() - at < sizeof head) return std::nullopt;
    std::memcpy(head, bytes.data() + at, sizeof head);
    at += sizeof head;
    if (head[0] == 0 || head[0] > kMostUnpackedBytes || head[2] > bytes.size() - at) return std::nullopt;
    PackedEntry entry;
    entry.unpackedSize = static_cast<std::int32_t>(head[0]);
    entry.checksum = head[1];
    entry.stream.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + head[2]));
    at += head[2];
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Packs the entries and writes the package and the entries' file, in a child
// process: its threads and their arenas end with it.
bool WriteFixtureFiles(const std::string& packagePath, const std::string& entriesPath) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    try {
      const std::vector<PackedEntry> entries = PackEntries();
      kiv::test::PackageWriter writer;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        kiv::test::PackageFixtureEntry& entry = writer.AddCompressed(std::to_string(i) + ".kmp", {});
        entry.unpackedSize = entries[i].unpackedSize;
        entry.data = entries[i].stream;
      }
      writer.WriteTo(packagePath);
      kiv::WriteFileBytes(entriesPath, SerializeEntries(entries), false);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Fixture BuildFixture() {
  Fixture fixture;
  std::string folder = (std::filesystem::temp_directory_path() / "kivbench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  fixture.folder = folder;
  fixture.path = folder + "/DATA.kRC";
  // PackageLoad creates its temporary folder under the user's data folder.
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);

  const std::string entriesPath = folder + "/entries.bin";
  if (!WriteFixtureFiles(fixture.path, entriesPath)) {
    fmt::print(stderr, "Could not build the fixture package\n");
    std::abort();
  }
  std::optional<std::vector<PackedEntry>> entries = DeserializeEntries(kiv::ReadFileBytes(entriesPath));
  if (!entries || entries->empty()) {
    fmt::print(stderr, "The fixture's entries file is damaged\n");
    std::abort();
  }
  fixture.entries = std::move(*entries);
  for (const PackedEntry& entry : fixture.entries) {
    fixture.packedTotal += entry.stream.size();
    fixture.unpackedTotal += static_cast<std::uint64_t>(entry.unpackedSize);
  }
  std::filesystem::remove(entriesPath);
  return fixture;
}

Fixture& TheFixture() {
  static Fixture fixture = BuildFixture();
  return fixture;
}

// The loaded table holds every entry under its name with its content.
bool LoadedAsPacked(const Fixture& fixture) {
  const std::vector<kiv::PackageEntry>& loaded = kiv::package.packageEntries;
  if (loaded.size() != fixture.entries.size()) return false;
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    if (loaded[i].name != std::to_string(i) + ".kmp") return false;
    if (!SameContent(fixture.entries[i], loaded[i].bytes.data(), loaded[i].bytes.size())) return false;
  }
  return true;
}

enum class Outcome : std::int32_t { kChecked, kFailed, kDiffers };

// What a child reports of its run.
struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // of every thread of the child
  std::int64_t pageFaults = 0;
  Outcome outcome = Outcome::kFailed;
};

// The page faults and CPU time of the process so far, every thread counted.
struct Usage {
  std::int64_t pageFaults = 0;
  double cpuSeconds = 0;
};
Usage ProcessUsage() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return {usage.ru_minflt + usage.ru_majflt, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Times work() (false: it failed) with the page faults and CPU time it takes.
Measured TimeRun(const std::function<bool()>& work) {
  Measured measured;
  const Usage before = ProcessUsage();
  const auto start = std::chrono::steady_clock::now();
  const bool done = work();
  const auto end = std::chrono::steady_clock::now();
  const Usage after = ProcessUsage();
  measured.seconds = std::chrono::duration<double>(end - start).count();
  measured.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
  measured.pageFaults = after.pageFaults - before.pageFaults;
  measured.outcome = done ? Outcome::kChecked : Outcome::kFailed;
  return measured;
}

// Reads every stream once. A child's first read of a page it inherited costs
// far more than a later one (here about 200 ms for the 50 MB, no page fault
// counted), which the parent's earlier reads do not save it; the baselines
// read the streams, the load its own mapping of the file.
void ReadInheritedStreams(const Fixture& fixture) {
  uLong sum = 0;
  for (const PackedEntry& entry : fixture.entries) sum += Checksum(entry.stream.data(), entry.stream.size());
  benchmark::DoNotOptimize(sum);
}

// Runs run() in a child forked from this process, once the child has read the
// fixture's streams, and returns what it measured, or nothing when the child
// did not report.
std::optional<Measured> MeasureInChild(const std::function<Measured()>& run) {
  ReturnFreedMemory();
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(ends[0]);
    Measured measured;
    try {
      ReadInheritedStreams(TheFixture());
      measured = run();
    } catch (...) {
      ::_exit(1);  // the child never unwinds into the benchmark's loop
    }
    const bool sent = ::write(ends[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
    ::_exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  Measured measured;
  std::size_t got = 0;
  while (got < sizeof measured) {
    const ssize_t count = ::read(ends[0], reinterpret_cast<char*>(&measured) + got, sizeof measured - got);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (got != sizeof measured || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return measured;
}

// Every iteration is one run in a fresh child; reports the runs' page faults
// and CPU time (the benchmark's own CPU column is the parent's).
void RunEachInChild(benchmark::State& state, const std::function<Measured()>& run, const char* failure,
                    const char* difference) {
  const Fixture& fixture = TheFixture();
  double pageFaults = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    const std::optional<Measured> measured = MeasureInChild(run);
    if (!measured) {
      state.SkipWithError("the child process did not report");
      break;
    }
    if (measured->outcome != Outcome::kChecked) {
      state.SkipWithError(measured->outcome == Outcome::kFailed ? failure : difference);
      break;
    }
    state.SetIterationTime(measured->seconds);
    pageFaults += static_cast<double>(measured->pageFaults);
    cpuSeconds += measured->cpuSeconds;
  }
  state.counters["page_faults"] = benchmark::Counter(pageFaults, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<std::int64_t>(fixture.unpackedTotal) * state.iterations());
}

void BM_PackageLoad(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  RunEachInChild(
      state,
      [&fixture] {
        Measured measured =
            TimeRun([&] { return kiv::PackageLoad(fixture.path, kiv::kPackageOldNameLength) == 0; });
        if (measured.outcome == Outcome::kChecked && !LoadedAsPacked(fixture))
          measured.outcome = Outcome::kDiffers;
        return measured;
      },
      "PackageLoad failed", "the loaded entries differ from the packed contents");
}

// Inflates every entry into outputs[i], which holds its unpacked size.
bool UncompressAll(const Fixture& fixture, std::uint8_t* const* outputs) {
  for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
    const PackedEntry& entry = fixture.entries[i];
    uLongf size = static_cast<uLongf>(entry.unpackedSize);
    if (uncompress(outputs[i], &size, entry.stream.data(), static_cast<uLong>(entry.stream.size())) != Z_OK ||
        size != static_cast<uLongf>(entry.unpackedSize)) {
      return false;
    }
  }
  return true;
}

bool AllSame(const Fixture& fixture, const std::uint8_t* const* outputs) {
  for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
    if (!SameContent(fixture.entries[i], outputs[i],
                     static_cast<std::size_t>(fixture.entries[i].unpackedSize)))
      return false;
  }
  return true;
}

// zlib alone: every stream already in memory, into buffers allocated and
// faulted in before the timing.
void BM_PlainUncompress(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  RunEachInChild(
      state,
      [&fixture] {
        std::vector<ByteList> buffers;
        std::vector<std::uint8_t*> outputs;
        for (const PackedEntry& entry : fixture.entries) {
          buffers.emplace_back(static_cast<std::size_t>(entry.unpackedSize));  // zero-filled: faulted in
          outputs.push_back(buffers.back().data());
        }
        Measured measured = TimeRun([&] { return UncompressAll(fixture, outputs.data()); });
        if (measured.outcome == Outcome::kChecked && !AllSame(fixture, outputs.data()))
          measured.outcome = Outcome::kDiffers;
        return measured;
      },
      "uncompress failed", "the inflated bytes differ from the packed contents");
}

// zlib alone, one entry after another into fresh buffers allocated (not
// filled) in the timing.
void BM_PlainUncompressFresh(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  RunEachInChild(
      state,
      [&fixture] {
        std::vector<std::unique_ptr<std::uint8_t[]>> buffers(fixture.entries.size());
        std::vector<std::uint8_t*> outputs(fixture.entries.size());
        Measured measured = TimeRun([&] {
          for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
            buffers[i].reset(new std::uint8_t[static_cast<std::size_t>(fixture.entries[i].unpackedSize)]);
            outputs[i] = buffers[i].get();
          }
          return UncompressAll(fixture, outputs.data());
        });
        if (measured.outcome == Outcome::kChecked && !AllSame(fixture, outputs.data()))
          measured.outcome = Outcome::kDiffers;
        return measured;
      },
      "uncompress failed", "the inflated bytes differ from the packed contents");
}

BENCHMARK(BM_PackageLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_PlainUncompress)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_PlainUncompressFresh)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Fixture& fixture = TheFixture();
  fmt::print("Package: {} entries, {:.1f} MB compressed, {:.1f} MB unpacked\n", fixture.entries.size(),
             static_cast<double>(fixture.packedTotal) / (1 << 20),
             static_cast<double>(fixture.unpackedTotal) / (1 << 20));
  kiv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_PackageLoad", "BM_PlainUncompressFresh", "BM_PlainUncompress"})
    reporter.PrintTimes(name, "ms");
  reporter.PrintRatio("PackageLoad / plain uncompress into fresh buffers", "BM_PackageLoad",
                      "BM_PlainUncompressFresh");
  reporter.PrintRatio("PackageLoad / plain uncompress into buffers faulted in before (a bound)",
                      "BM_PackageLoad", "BM_PlainUncompress");
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(fixture.folder, ignored);
  return 0;
}
