// How long a script that turns slow after a fast stretch keeps the window
// system waiting past its 3,000 ms slice, on the real clock: 100,000 rounds of
// fast local statements, then a loop that copies, joins or compares a
// 16-million-character text, copies a collection of a million numbers, reads
// the text through a script variable that came into being after the script
// was linked (a command the internal executor answers), or adds up a thousand
// numbers in one statement. The slice is taken to have begun 2,990 ms before
// the script starts, so that the slow statements begin as it ends, with the
// budget of statements between two reads of the clock at its most. The time
// is from the end of the slice to the first time the window system runs (the
// close request it answers ends the script); it should be about one slow
// statement, which the counter "statement_ms" gives: the loop's rounds timed
// alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/os/clock.h"
#include "script_bench.h"

namespace {

using namespace kiv;
using bench::CompileBenchScript;
using bench::ResetScriptBench;
using bench::RunBenchScript;

constexpr std::uint32_t kSliceMilliseconds = 3000;
constexpr std::uint32_t kSliceBeforeStart = 2990;

constexpr char16_t kFastStretch[] =
    u"LOCAL n\r\nLOCAL text\r\nLOCAL same\r\n"
    u":fast\r\nSET n = n + 1\r\nIF n < 100000\r\nGOTO fast\r\nENDIF\r\n";

// The globals every mix reads: a long text twice, and a large collection.
void SetUpGlobals() {
  ResetScriptBench();
  const Variant longText = Variant::Text(std::u16string(std::size_t{1} << 24, u'a'));
  scriptGlobals.variables = {{SymbolIntern(u"big"), longText}, {SymbolIntern(u"copy"), longText}};
  scriptGlobals.collections = {
      {SymbolIntern(u"items"), std::vector<Variant>(std::size_t{1} << 20, Variant::Long(1))},
      {SymbolIntern(u"bag"), {}}};
}

// A statement of about 3,000 tokens.
std::u16string LongStatement() {
  std::u16string statement = u"SET same = 1";
  for (int i = 0; i < 1000; ++i) statement += u" + 1";
  return statement;
}

// Milliseconds of one round of the script's loop of ten rounds.
double RoundMilliseconds(std::int32_t script) {
  const auto start = std::chrono::steady_clock::now();
  RunBenchScript(script);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 10;
}

void BM_SliceAfterAFastStretch(benchmark::State& state, const std::u16string& statement) {
  SetUpGlobals();
  const std::int32_t slice =
      CompileBenchScript(std::u16string(kFastStretch) + u":top\r\n" + statement + u"\r\nGOTO top");
  const std::int32_t timed =
      CompileBenchScript(u"LOCAL m\r\nLOCAL text\r\nLOCAL same\r\n:top\r\nSET m = m + 1\r\n" + statement +
                         u"\r\nIF m < 10\r\nGOTO top\r\nENDIF");
  // A variable the scripts name after they were linked: the executor answers it.
  scriptGlobals.variables.push_back({SymbolIntern(u"late"), scriptGlobals.variables[0].value});

  bool quit = false;
  std::uint32_t yieldedAt = 0;
  dataHooks.YieldToWindowSystem = [&] {
    yieldedAt = os::GetTickCount();
    quit = true;
  };
  dataHooks.QuitRequested = [&quit] { return quit; };
  double pastSlice = 0;
  for (auto _ : state) {
    quit = false;
    scriptEngine.Reset();
    const std::uint32_t sliceEnd = os::GetTickCount() - kSliceBeforeStart + kSliceMilliseconds;
    scriptEngine.tickStamp = sliceEnd - kSliceMilliseconds;
    const Variant result = RunBenchScript(slice);
    if (!quit || result.Type() != kVarError) {
      state.SkipWithError("the window system never ran");
      return;
    }
    pastSlice = static_cast<std::int32_t>(yieldedAt - sliceEnd);
    state.SetIterationTime(pastSlice / 1000);
  }
  state.counters["past_slice_ms"] = pastSlice;
  state.counters["statement_ms"] = RoundMilliseconds(timed);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, global_to_global, u"SET copy = big")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, global_to_local, u"SET text = big")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, join, u"SET text = big & \"\"")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, compare, u"SET same = big = copy")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, collection, u"SET bag = items")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, variable_command, u"SET text = late")
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SliceAfterAFastStretch, long_statement, LongStatement())
    ->UseManualTime()
    ->MinWarmUpTime(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
