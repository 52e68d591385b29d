// A script asks Char("Mover").Collision(...) 2,000 times, at places spread
// over a 128 x 128 walled map holding 2,000 characters (the mover is the
// first, so its name is found at once); a second script places the mover
// (SET Char("Mover").X) before each question, as scripts move and then ask.
// Each runs with the collision broad phase, whose boxes a script's run
// trusts between the commands that may place objects, and, as the baseline,
// with the old loop that tests every object of every list (useBroadPhase
// off). Both include the interpreter, the calls and the tile tests; only the
// tests against objects differ. Every run starts with the mover where the
// world put it, and its hits must be those of the old loop.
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

struct World {
  std::int32_t map = 0;
  float moverX = 0.0f;
  std::int32_t asks = 0;       // the script that only asks
  std::int32_t movesAsks = 0;  // the script that places the mover, then asks
  std::int32_t asksHits = 0;   // their hits by the old loop
  std::int32_t movesAsksHits = 0;
};

// Runs the script from the mover's first place; its hits.
std::int32_t Hits(const World& world, std::int32_t script) {
  gameData.maps[world.map].actors[0].x = world.moverX;
  RunBenchScript(script, 0);
  return VarToLong(scriptGlobals.variables.back().value);
}

const World& SetUpWorld() {
  static const World world = [] {
    World w;
    bench::ResetScriptBench();
    w.map = bench::MakeWalledMap(kSize);
    InstallActorProperties();
    InstallCharacterWorldHooks();
    Map& town = gameData.maps[w.map];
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
    w.moverX = town.actors[0].x;
    scriptGlobals.variables.push_back({SymbolIntern(u"hits"), Variant::Long(0)});
    const std::u16string head = u"LOCAL i\r\nSET i = 0\r\nSET hits = 0\r\n:top\r\nSET i = i + 1\r\n";
    const std::u16string ask =
        u"SET hits = hits + Char(\"Mover\").Collision(\"this\", 40 + i * 2, 40 + i * 2, 2, 0)\r\n"
        u"IF i < 2000\r\nGOTO top\r\nENDIF";
    w.asks = CompileBenchScript(head + ask);
    w.movesAsks = CompileBenchScript(head + u"SET Char(\"Mover\").X = 40 + i * 2\r\n" + ask);
    useBroadPhase = false;
    w.asksHits = Hits(w, w.asks);
    w.movesAsksHits = Hits(w, w.movesAsks);
    useBroadPhase = true;
    return w;
  }();
  return world;
}

void Run(benchmark::State& state, std::int32_t script, std::int32_t expected) {
  const World& world = SetUpWorld();
  useBroadPhase = state.range(0) != 0;
  std::int32_t hits = 0;
  for (auto _ : state) hits = Hits(world, script);
  useBroadPhase = true;
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * 2000);
  if (hits != expected || hits == 0) state.SkipWithError("the hits differ from the old loop's");
}

// Argument: broad phase (1) or the old loop (0).
void BM_ScriptCollisionAmong2000(benchmark::State& state) {
  Run(state, SetUpWorld().asks, SetUpWorld().asksHits);
}

void BM_ScriptMoveThenCollisionAmong2000(benchmark::State& state) {
  Run(state, SetUpWorld().movesAsks, SetUpWorld().movesAsksHits);
}

}  // namespace

BENCHMARK(BM_ScriptCollisionAmong2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptMoveThenCollisionAmong2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
