// A script counting to 1,000,000 with SET, IF and GOTO, and the same loop in Lua 5.4;
// the script loop again with a command in each round, which costs a read of
// the clock besides the call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/symbol_table.h"
#include "data/fixed_identifiers.h"
#include "data/script_link.h"
#include "script/call_frame.h"
#include "script/script_compiler.h"
#include "script/script_engine_setup.h"
#include "script/script_hooks.h"
#include "script/script_interpreter.h"

namespace {

// The script source uses CRLF line breaks, and n is its only LOCAL, so the checks read it back as
// locals[0] of the first call frame. The IF test follows the increment, so the loop stops with n
// at exactly 1,000,000.
constexpr const char16_t* kScriptLoop =
    u"LOCAL n\r\n:top\r\nSET n = n + 1\r\nIF n < 1000000\r\nGOTO top\r\nENDIF";

// The Lua program times only its own loop with os.clock. It writes the elapsed seconds with nine
// decimals, which BM_LuaCountingLoop parses as the iteration time.
constexpr const char* kLuaLoop =
    "local t = os.clock() "
    "local n = 0 "
    "::top:: "
    "n = n + 1 "
    "if n < 1000000 then goto top end "
    "io.write(string.format('%.9f', os.clock() - t))";

void BM_ScriptCountingLoop(benchmark::State& state) {
  // Setup runs once, outside the timed loop: reset the symbol table, register identifiers, empty
  // the script table and engine, then compile, link and register the script.
  kiv::SymbolTableReset();
  kiv::RegisterScriptIdentifiers();
  kiv::scriptTable.Reset();
  kiv::ResetScriptEngine();
  kiv::Script script;
  script.text = kScriptLoop;
  kiv::CompileScript(script);
  kiv::LinkScript(script, true);
  const std::int32_t index = kiv::RegisterScript(script);
  for (auto _ : state) {
    // A new call frame is pushed for every round and popped only after the check, so callStack[0]
    // is this round's frame while its local is read.
    kiv::PushCallFrame(kiv::CallFrame(), kiv::scriptTable.scripts[static_cast<std::size_t>(index)]);
    benchmark::DoNotOptimize(kiv::ScriptExecute(index, 0, true));
    if (kiv::scriptEngine.callStack[0].locals[0].value.AsLong() != 1000000)
      state.SkipWithError("wrong count");
    kiv::PopCallFrame();
  }
}
BENCHMARK(BM_ScriptCountingLoop)->Unit(benchmark::kMillisecond);

constexpr const char16_t* kCommandLoop =
    u"LOCAL n\r\n:top\r\nSET n = n + 1\r\nTick\r\nIF n < 1000000\r\nGOTO top\r\nENDIF";

// The executor callback gets no pointer back to the benchmark, so it counts through this global,
// which is zeroed before each round.
std::int64_t ticks = 0;

// Tick: the cheapest command there is, counted.
void CountingExecutor(std::int32_t, kiv::ScriptValue&, std::int32_t, kiv::ScriptValue&, std::int16_t,
                      const kiv::Variant&, bool) {
  ++ticks;
}

void BM_ScriptCommandLoop(benchmark::State& state) {
  kiv::SymbolTableReset();
  kiv::RegisterScriptIdentifiers();
  kiv::scriptTable.Reset();
  kiv::ResetScriptEngine();
  // The hooks are reset first, then CountingExecutor is installed as the internal executor that
  // the script's Tick command reaches.
  kiv::scriptHooks.Reset();
  kiv::scriptHooks.internalExecutor = CountingExecutor;
  kiv::Script script;
  script.text = kCommandLoop;
  kiv::CompileScript(script);
  kiv::LinkScript(script, true);
  const std::int32_t index = kiv::RegisterScript(script);
  for (auto _ : state) {
    ticks = 0;
    kiv::PushCallFrame(kiv::CallFrame(), kiv::scriptTable.scripts[static_cast<std::size_t>(index)]);
    benchmark::DoNotOptimize(kiv::ScriptExecute(index, 0, true));
    // Each pass of the loop runs one Tick, so both the tick count and n must reach 1,000,000.
    if (ticks != 1000000 || kiv::scriptEngine.callStack[0].locals[0].value.AsLong() != 1000000)
      state.SkipWithError("wrong count");
    kiv::PopCallFrame();
  }
}
BENCHMARK(BM_ScriptCommandLoop)->Unit(benchmark::kMillisecond);

// Lua reports the time of its loop alone, without starting the program.
void BM_LuaCountingLoop(benchmark::State& state) {
  // The Lua text uses only single quotes, so it cannot close the double quotes that wrap it after
  // -e.
  const std::string command = std::string("lua5.4 -e \"") + kLuaLoop + "\"";
  for (auto _ : state) {
    // Every iteration starts a new lua5.4 process. Process start-up stays out of the figure
    // because the time comes from Lua's own output.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("lua5.4 is not installed");
      return;
    }
    char buffer[64] = {};
    // At most 63 bytes are read, which leaves the zeroed last byte as the terminator strtod needs.
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    if (pclose(pipe) != 0 || read == 0) {
      state.SkipWithError("lua5.4 failed");
      return;
    }
    // With UseManualTime, these seconds printed by Lua replace the benchmark's own clock as the
    // iteration time.
    state.SetIterationTime(std::strtod(buffer, nullptr));
  }
}
BENCHMARK(BM_LuaCountingLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
