// A script loop over global variables: "SET i = i + 1", "SET g = g + 1" and
// "IF i < 100000" 100,000 times, where i and g are globals that the script
// names without binding them, so that each read and each assignment is a
// command the internal executor answers (five per pass). Against, in the same
// run: the same script with the interpreter's reads of the clock after its
// commands switched off, which is the same work without those reads. Run with
// --benchmark_enable_random_interleaving=true so that both sides share the
// machine's load alike.
#include <benchmark/benchmark.h>

#include "script/script_value_ops.h"
#include "script_bench.h"

namespace {

using namespace kiv;
using bench::CompileBenchScript;
using bench::RunBenchScript;

constexpr std::int32_t kPasses = 100000;

std::int32_t SetUpLoop() {
  static const std::int32_t loop = [] {
    bench::ResetScriptBench();
    scriptGlobals.variables.push_back({SymbolIntern(u"i"), Variant::Long(0)});
    scriptGlobals.variables.push_back({SymbolIntern(u"g"), Variant::Long(0)});
    return CompileBenchScript(
        u"SET i = 0\r\n:top\r\nSET i = i + 1\r\nSET g = g + 1\r\nIF i < 100000\r\nGOTO "
        u"top\r\nENDIF\r\nReturn(g)");
  }();
  return loop;
}

// Runs the loop with the reads after commands on or off; each run counts g
// up by the passes, which is checked.
void RunLoop(benchmark::State& state, bool clockAfterCommands) {
  const std::int32_t loop = SetUpLoop();
  scriptGlobals.variables[1].value = Variant::Long(0);
  scriptEngine.clockAfterCommands = clockAfterCommands;
  std::int64_t runs = 0;
  Variant last;
  for (auto _ : state) {
    last = RunBenchScript(loop);
    ++runs;
  }
  scriptEngine.clockAfterCommands = true;
  if (VarToLong(last) != runs * kPasses) state.SkipWithError("the loop did not count g up");
}

void BM_ScriptLoopsOverGlobals(benchmark::State& state) { RunLoop(state, true); }

void BM_ScriptLoopsOverGlobalsWithoutClockReads(benchmark::State& state) { RunLoop(state, false); }

}  // namespace

BENCHMARK(BM_ScriptLoopsOverGlobals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLoopsOverGlobalsWithoutClockReads)->Unit(benchmark::kMillisecond);
