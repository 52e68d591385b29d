// A script asks Char("Mover").Collision(...) 2,000 times, at places spread
// over a 128 x 128 walled map holding 2,000 characters (the mover is the
// first, so its name is found at once). Runs with the collision broad phase,
// whose boxes a script's run trusts between the commands that may place
// objects, and, as the baseline, with the old loop that tests every object of
// every list (useBroadPhase off). Both include the interpreter, the call and
// the tile tests; only the tests against objects differ.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "commands/actor_executor.h"
#include "data/broad_phase.h"
#include "world/actor_shapes.h"
#include "world/character_world_setup.h"
#include "script/script_value_ops.h"
#include "script_bench.h"

#include "../world/walled_map.h"

namespace {

using namespace kiv;
using bench::CompileBenchScript;
using bench::RunBenchScript;

constexpr int kCharacters = 2000;
constexpr std::int32_t kSize = 128;

std::int32_t SetUpWorld() {
  static const std::int32_t script = [] {
    bench::ResetScriptBench();
    const std::int32_t map = bench::MakeWalledMap(kSize);
    InstallActorProperties();
    InstallCharacterWorldHooks();
    Map& town = gameData.maps[map];
    town.fileName = u"Town";
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(32, kSize * 32 - 32);
    for (int n = 0; n < kCharacters; ++n) {
      Actor a;
      a.name = n == 0 ? std::u16string(u"Character Mover") : u"Character Walker";
      a.x = static_cast<float>(place(random));
      a.y = static_cast<float>(place(random));
      a.collisionShape = BoxShapeOf(Box{-8, -8, 8, 8, 0, 48});
      a.team = n % 4;
      town.actors.push_back(a);
    }
    scriptGlobals.variables.push_back({SymbolIntern(u"hits"), Variant::Long(0)});
    return CompileBenchScript(
        u"LOCAL i\r\nSET i = 0\r\nSET hits = 0\r\n:top\r\nSET i = i + 1\r\n"
        u"SET hits = hits + Char(\"Mover\").Collision(\"this\", 40 + i * 2, 40 + i * 2, 2, 0)\r\n"
        u"IF i < 2000\r\nGOTO top\r\nENDIF");
  }();
  return script;
}

// Argument: broad phase (1) or the old loop (0).
void BM_ScriptCollisionAmong2000(benchmark::State& state) {
  const std::int32_t script = SetUpWorld();
  useBroadPhase = state.range(0) != 0;
  std::int32_t hits = 0;
  for (auto _ : state) {
    RunBenchScript(script, 0);
    hits = VarToLong(scriptGlobals.variables.back().value);
  }
  useBroadPhase = true;
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * 2000);
}

}  // namespace

BENCHMARK(BM_ScriptCollisionAmong2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
