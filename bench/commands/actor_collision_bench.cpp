// A script asks Char("Mover").Collision(...) at places spread over a 128 x 128
// walled map holding 2,000 characters (the mover is the first, so its name is
// found at once; the others are "W1", "W2", ...).
// - BM_ScriptCollisionAmong2000: 2,000 questions;
// - BM_ScriptMoveThenCollisionAmong2000: the same, the script placing the
//   mover (SET Char("Mover").X) before each question, as scripts move and
//   then ask;
// - BM_QuestionAmongPlacements / BM_QuestionAmongReads: 200 questions, the
//   script placing (SET Char("W" & j).X = ...) or reading (SET seen =
//   Char("W" & j).X) the characters W1 .. WK before each. The placements and
//   reads are the same work with the broad phase and with the old loop, so
//   the time of a round says little; each iteration runs the round without
//   the questions too, from the same state, and the counter "share" is the
//   questions' own share: the round with the questions minus the round
//   without them (the median of five such pairs). Both rounds are timed in
//   the thread's processor time.
// Each runs with the collision broad phase, whose boxes a script's run
// trusts between the commands that may place objects, and, as the baseline,
// with the old loop that tests every object of every list (useBroadPhase
// off). Both include the interpreter, the calls and the tile tests; only the
// tests against objects differ. Every run starts with the characters where
// the world put them, and its hits (weighted by the question's number in the
// rounds, so that which questions hit counts) must be those of the old loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "commands/actor_executor.h"
#include "core/text_encoding.h"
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
constexpr int kRoundQuestions = 200;

struct Place {
  float x = 0.0f;
  float floorHeight = 0.0f;
  std::uint8_t floorKnown = 0;
};

struct World {
  std::int32_t map = 0;
  std::vector<Place> places;   // every character's, as the world put it
  std::int32_t asks = 0;       // the script that only asks
  std::int32_t movesAsks = 0;  // the script that places the mover, then asks
  std::int32_t asksHits = 0;   // their hits by the old loop
  std::int32_t movesAsksHits = 0;
};

// Puts every character back where the world put it.
void RestorePlaces(const World& world) {
  std::vector<Actor>& actors = gameData.maps[world.map].actors;
  for (std::size_t n = 0; n < actors.size(); ++n) {
    actors[n].x = world.places[n].x;
    actors[n].floorHeight = world.places[n].floorHeight;
    actors[n].floorKnown = world.places[n].floorKnown;
  }
}

// Runs the script from the characters' first places; its hits.
std::int32_t Hits(const World& world, std::int32_t script) {
  RestorePlaces(world);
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
      a.name = n == 0 ? std::u16string(u"Character Mover") : u"Character W" + Utf8ToUtf16(std::to_string(n));
      a.x = static_cast<float>(place(random));
      a.y = static_cast<float>(place(random));
      a.collisionShape = BoxShapeOf(Box{-8, -8, 8, 8, 0, 48});
      a.team = n % 4;
      town.actors.push_back(a);
    }
    // The first few that the rounds place stand across the questions' path,
    // so that placed characters are among the hits.
    for (int n = 1; n < 16; ++n) town.actors[static_cast<std::size_t>(n)].y = static_cast<float>(40 + 26 * n);
    for (const Actor& a : town.actors) w.places.push_back({a.x, a.floorHeight, a.floorKnown});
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

enum class Between { kPlacements, kReads };

// A round of kRoundQuestions steps, each placing or reading the characters
// W1 .. W<count> and then, when asking, asking one question.
std::u16string RoundText(Between between, std::int32_t count, bool asking) {
  std::u16string text =
      u"LOCAL i\r\nLOCAL j\r\nLOCAL seen\r\nSET i = 0\r\nSET hits = 0\r\n:top\r\nSET i = i + 1\r\n";
  if (count > 0) {
    text += u"SET j = 0\r\n:step\r\nSET j = j + 1\r\n";
    text += between == Between::kPlacements ? u"SET Char(\"W\" & j).X = 40 + i * 2 + j\r\n"
                                            : u"SET seen = Char(\"W\" & j).X\r\n";
    text += u"IF j < " + Utf8ToUtf16(std::to_string(count)) + u"\r\nGOTO step\r\nENDIF\r\n";
  }
  if (asking)
    text += u"SET hits = hits + i * Char(\"Mover\").Collision(\"this\", 40 + i * 2, 40 + i * 2, 2, 0)\r\n";
  text += u"IF i < " + Utf8ToUtf16(std::to_string(kRoundQuestions)) + u"\r\nGOTO top\r\nENDIF";
  return text;
}

struct Round {
  std::int32_t asking = -1;   // the round with its questions
  std::int32_t quiet = -1;    // the same without them
  std::int32_t expected = 0;  // the hits of the asking round by the old loop
};

const Round& RoundFor(Between between, std::int32_t count) {
  static std::map<std::pair<Between, std::int32_t>, Round> rounds;
  const auto key = std::make_pair(between, count);
  if (const auto found = rounds.find(key); found != rounds.end()) return found->second;
  const World& world = SetUpWorld();
  Round round;
  round.asking = CompileBenchScript(RoundText(between, count, true));
  round.quiet = CompileBenchScript(RoundText(between, count, false));
  useBroadPhase = false;
  round.expected = Hits(world, round.asking);
  useBroadPhase = true;
  return rounds.emplace(key, round).first->second;
}

// The processor time this thread has used: a round that is preempted on a
// loaded machine does not count the time it waited, which would otherwise
// swamp the small difference between the two rounds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The time of one run of the script from the characters' first places.
double RoundSeconds(const World& world, std::int32_t script) {
  RestorePlaces(world);
  const double start = ThreadSeconds();
  RunBenchScript(script, 0);
  return ThreadSeconds() - start;
}

// Pairs of rounds per iteration: the iteration's share is the median of their
// differences, so that a pair that a burst of other work on the machine
// lengthened does not swamp a share of a few per cent of the round.
constexpr int kPairs = 5;

// Arguments: the characters placed or read before each question, and the
// broad phase (1) or the old loop (0). The counter "share" is the questions'
// own share of a round in microseconds, "round" the whole round with the
// questions (the benchmark's time is that of the pairs of rounds). It is a
// counter, not the benchmark's manual time: a share near zero would keep the
// library adding iterations until the manual time reached its minimum. The
// two rounds of a pair take turns going first, so that neither always
// follows the other's traces in the caches.
void QuestionShare(benchmark::State& state, Between between) {
  const World& world = SetUpWorld();
  const Round& round = RoundFor(between, static_cast<std::int32_t>(state.range(0)));
  useBroadPhase = state.range(1) != 0;
  std::int32_t hits = 0;
  double whole = 0.0;
  double shared = 0.0;
  bool quietFirst = true;
  std::array<double, kPairs> shares{};
  for (auto _ : state) {
    for (double& share : shares) {
      double quiet = 0.0;
      if (quietFirst) quiet = RoundSeconds(world, round.quiet);
      const double asking = RoundSeconds(world, round.asking);
      hits = VarToLong(scriptGlobals.variables.back().value);
      if (!quietFirst) quiet = RoundSeconds(world, round.quiet);
      if (hits != round.expected) break;
      quietFirst = !quietFirst;
      whole += asking;
      share = asking - quiet;
    }
    std::nth_element(shares.begin(), shares.begin() + kPairs / 2, shares.end());
    shared += shares[kPairs / 2];
  }
  useBroadPhase = true;
  state.counters["hits"] = hits;
  state.counters["share"] = benchmark::Counter(shared * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["round"] = benchmark::Counter(whole * 1e6 / kPairs, benchmark::Counter::kAvgIterations);
  if (hits != round.expected || hits == 0) state.SkipWithError("the hits differ from the old loop's");
}

void BM_QuestionAmongPlacements(benchmark::State& state) { QuestionShare(state, Between::kPlacements); }
void BM_QuestionAmongReads(benchmark::State& state) { QuestionShare(state, Between::kReads); }

void Counts(benchmark::internal::Benchmark* b) {
  for (const std::int64_t count : {0, 60, 64, 70, 200})
    for (const std::int64_t broad : {1, 0}) b->Args({count, broad});
}

}  // namespace

BENCHMARK(BM_ScriptCollisionAmong2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptMoveThenCollisionAmong2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionAmongPlacements)->Apply(Counts)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionAmongReads)->Apply(Counts)->Iterations(12)->Unit(benchmark::kMillisecond);
