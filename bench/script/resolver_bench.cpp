// Char("Guard 250") resolved 100,000 times over 20 maps of 500 characters,
// found in map 0 only (so every other map is searched first), with the
// project's loose name matching off and on. The baseline is a hand-written
// loop over the same stored names that compares each with the prefixed name
// built once per resolution, lengths first; it includes no keyword tests, no
// frame read and no map preparation.
//
// BM_CharAmongCharacters/<n>: the same resolution (loose name matching off)
// in one map of n characters, "Guard <n/2>" in the middle of the list, for n
// from 1,000 to 100,000: the whole resolution, keyword tests and frame read
// included, and with the first resolution after the world was built (which
// indexes the names) outside the timing. Its figures are compared with each
// other: a resolution that does not grow with the number of characters.
//
// BM_AddThenResolve/<n>: a script's spawning loop on a table that changes. In
// one map of n characters, each step appends a character and names it as a
// script's CreateActor does, then resolves Char("Added <k>") for it; a batch of
// 100 steps, then the list cut back to n characters and one resolution, is
// timed. BM_AddThenScan/<n> is its baseline: the same appends, names, cut and
// resolution after the cut, but each step finds the new character with a
// plain scan of the stored names from the front.
//
// BM_<change>Then<look-up>/<n>: a change of the world, then Char("Guard <g>")
// in a map of n characters (g three quarters down its list, found there
// first), both timed, one change and look-up per iteration, from a world
// built and indexed anew for each repetition. The changes: none; an erase
// from the middle of the searched map (the characters after it, the one
// looked up among them, move down); an erase from the middle of another map
// of 100 to 150 characters; the same erases from a copy of the searched or
// the other map's characters that no index keys ("Aside"), which leave the
// caches as the erases in the world do. The look-ups: the resolution, or a
// plain scan of the searched map's stored names from the front (the
// baseline). Besides the whole iteration, the counters give the change's and
// the look-up's own time per iteration (each read off the clock around it),
// so that a look-up after a change can be set against one in an unchanged
// table, and against one after the same erase aside, from the same state of
// memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/data_hooks.h"
#include "data/fixed_identifiers.h"
#include "data/game_data.h"
#include "data/script_record.h"
#include "script/call_frame.h"
#include "script/script_actor_resolvers.h"
#include "script/script_engine_setup.h"
#include "script/script_hooks.h"
#include "state/project_settings_block.h"

namespace {

using namespace kiv;

constexpr int kMaps = 20;
constexpr int kCharacters = 500;
constexpr int kResolutions = 100000;
constexpr std::int32_t kExpected = 250;

// Map m holds "Character Guard <m x 500 + i>": "Guard 250" is in map 0 only.
// The world is built once, so that all three runs read the same memory.
void BuildWorld() {
  SymbolTableReset();
  RegisterScriptIdentifiers();
  scriptTable.Reset();
  gameData.Reset();
  ResetScriptEngine();
  scriptHooks.Reset();
  dataHooks.Reset();
  storedProjectSettings.Reset();
  for (int m = 0; m < kMaps; ++m) {
    const std::int32_t map = gameData.maps.Append();
    gameData.maps[map].fileName = u"Map" + Utf8ToUtf16(std::to_string(m));
    for (int i = 0; i < kCharacters; ++i) {
      Actor actor;
      actor.name = u"Character Guard " + Utf8ToUtf16(std::to_string(m * kCharacters + i));
      gameData.maps[map].actors.push_back(std::move(actor));
    }
  }
  dataHooks.GenerateMapData = [](std::int32_t, bool) {};
  PushCallFrame(CallFrame(), Script());
}

// The world the last set-up built: the 20 maps, or one map of n characters.
int worldBuilt = -1;

void SetUpWorld(bool loose) {
  if (worldBuilt != 0) BuildWorld();
  worldBuilt = 0;
  storedProjectSettings.flags[22] = loose ? -1 : 0;  // option flag 23
}

void SetUpOneMap(int characters) {
  if (worldBuilt == characters) return;
  BuildWorld();
  gameData.maps.Reset();
  const std::int32_t map = gameData.maps.Append();
  gameData.maps[map].fileName = u"Map0";
  for (int i = 0; i < characters; ++i) {
    Actor actor;
    actor.name = u"Character Guard " + Utf8ToUtf16(std::to_string(i));
    gameData.maps[map].actors.push_back(std::move(actor));
  }
  storedProjectSettings.flags[22] = 0;
  worldBuilt = characters;
}

void BM_CharAmongCharacters(benchmark::State& state) {
  const auto characters = static_cast<int>(state.range(0));
  SetUpOneMap(characters);
  const std::u16string name = u"Guard " + Utf8ToUtf16(std::to_string(characters / 2));
  (void)ScriptResolveCharacter(name, -1, true, false);
  for (auto _ : state) {
    const ScriptValue found = ScriptResolveCharacter(name, -1, true, false);
    if (found.value.AsLong() != characters / 2 || found.mapIndex != 0) state.SkipWithError("wrong character");
    benchmark::DoNotOptimize(found);
  }
}

constexpr int kBatch = 100;

// The appended character's name, as a script's CreateActor gives it.
void AppendNamed(const std::u16string& name) {
  Map& map = gameData.maps[0];
  map.actors.push_back(Actor());
  map.names.actors.Rename(map.actors, map.actors.size() - 1, name);
}

// Appends and finds kBatch characters per iteration with find(name, argument),
// which returns the index found.
template <typename Find>
void AddThen(benchmark::State& state, Find&& find) {
  const auto characters = static_cast<int>(state.range(0));
  SetUpOneMap(characters);
  std::vector<std::u16string> names;
  std::vector<std::u16string> arguments;
  for (int k = 0; k < kBatch; ++k) {
    arguments.push_back(u"Added " + Utf8ToUtf16(std::to_string(k)));
    names.push_back(u"Character " + arguments.back());
  }
  const auto cut = static_cast<std::size_t>(characters);
  const auto resync = [] { (void)ScriptResolveCharacter(u"Guard 0", -1, true, false); };
  resync();
  for (auto _ : state) {
    for (int k = 0; k < kBatch; ++k) {
      AppendNamed(names[static_cast<std::size_t>(k)]);
      const std::int32_t found = find(names[static_cast<std::size_t>(k)], arguments[static_cast<std::size_t>(k)]);
      if (found != characters + k) state.SkipWithError("wrong character");
      benchmark::DoNotOptimize(found);
    }
    gameData.maps[0].actors.resize(cut);
    resync();
  }
  state.counters["per_resolution"] = benchmark::Counter(
      kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AddThenResolve(benchmark::State& state) {
  AddThen(state, [](const std::u16string&, const std::u16string& argument) {
    const ScriptValue found = ScriptResolveCharacter(argument, -1, true, false);
    return found.mapIndex == 0 ? found.value.AsLong() : -1;
  });
}

void BM_AddThenScan(benchmark::State& state) {
  AddThen(state, [](const std::u16string& name, const std::u16string&) {
    const std::vector<Actor>& actors = gameData.maps[0].actors;
    for (std::size_t i = 0; i < actors.size(); ++i) {
      if (std::u16string_view(actors[i].name) == std::u16string_view(name)) return static_cast<std::int32_t>(i);
    }
    return -1;
  });
}

// The changes and look-ups of BM_<change>Then<look-up>.
enum class Change { kNone, kErase, kEraseElsewhere, kEraseAside, kEraseElsewhereAside };
enum class LookUp { kResolve, kScan };

constexpr int kChanges = 50;               // iterations of one repetition
constexpr int kElsewhereCharacters = 100;  // the other map's characters after the last erase

// Map 0: kElsewhereCharacters + kChanges characters; map 1, the searched one
// (the last, so searched first): n + kChanges characters, "Character Guard <i>".
void SetUpTwoMaps(int characters) {
  BuildWorld();
  gameData.maps.Reset();
  const int sizes[] = {kElsewhereCharacters + kChanges, characters + kChanges};
  for (int m = 0; m < 2; ++m) {
    const std::int32_t map = gameData.maps.Append();
    gameData.maps[map].fileName = u"Map" + Utf8ToUtf16(std::to_string(m));
    for (int i = 0; i < sizes[m]; ++i) {
      Actor actor;
      actor.name = (m == 0 ? u"Character Other " : u"Character Guard ") + Utf8ToUtf16(std::to_string(i));
      gameData.maps[map].actors.push_back(std::move(actor));
    }
  }
  storedProjectSettings.flags[22] = 0;
  worldBuilt = -1;
}

void ChangeThenLookUp(benchmark::State& state, Change change, LookUp lookUp) {
  const auto characters = static_cast<int>(state.range(0));
  SetUpTwoMaps(characters);
  const int sought = characters * 3 / 4 + kChanges;
  const std::u16string argument = u"Guard " + Utf8ToUtf16(std::to_string(sought));
  const std::u16string stored = u"Character " + argument;
  // Every index built, as after the world's first look-ups.
  if (ScriptResolveCharacter(argument, -1, true, false).value.AsLong() != sought ||
      ScriptResolveCharacter(u"Other 0", -1, true, false).value.AsLong() != 0) {
    state.SkipWithError("world not indexed");
    return;
  }
  std::vector<Actor>& searched = gameData.maps[1].actors;
  std::vector<Actor>& elsewhere = gameData.maps[0].actors;
  // A copy of the searched or the other map's characters that no index keys.
  std::vector<Actor> aside;
  if (change == Change::kEraseAside) aside = searched;
  if (change == Change::kEraseElsewhereAside) aside = elsewhere;
  using Clock = std::chrono::steady_clock;
  Clock::duration changing{};
  Clock::duration lookingUp{};
  int erased = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    // The warm-up runs more iterations than there are characters to erase: it
    // only looks up once they are gone.
    if (change == Change::kErase && erased < kChanges) {
      searched.erase(searched.begin() + characters / 2);
      ++erased;
    } else if (change == Change::kEraseElsewhere &&
               elsewhere.size() > static_cast<std::size_t>(kElsewhereCharacters)) {
      elsewhere.erase(elsewhere.begin() + static_cast<std::ptrdiff_t>(elsewhere.size() / 2));
    } else if (change == Change::kEraseAside && aside.size() > static_cast<std::size_t>(characters)) {
      aside.erase(aside.begin() + characters / 2);
    } else if (change == Change::kEraseElsewhereAside &&
               aside.size() > static_cast<std::size_t>(kElsewhereCharacters)) {
      aside.erase(aside.begin() + static_cast<std::ptrdiff_t>(aside.size() / 2));
    }
    const Clock::time_point changed = Clock::now();
    std::int32_t found = -1;
    if (lookUp == LookUp::kResolve) {
      const ScriptValue value = ScriptResolveCharacter(argument, -1, true, false);
      found = value.mapIndex == 1 ? value.value.AsLong() : -1;
    } else {
      for (std::size_t i = 0; i < searched.size(); ++i) {
        // Views compare lengths first (std::u16string's == compares the characters first).
        if (std::u16string_view(searched[i].name) == std::u16string_view(stored)) {
          found = static_cast<std::int32_t>(i);
          break;
        }
      }
    }
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(found);
    if (found != sought - erased) state.SkipWithError("wrong character");
    changing += changed - start;
    lookingUp += end - changed;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  const auto perIteration = [](Clock::duration total) {
    return benchmark::Counter(std::chrono::duration<double>(total).count() * 1e9,
                              benchmark::Counter::kAvgIterations);
  };
  state.counters["change_ns"] = perIteration(changing);
  state.counters["look_up_ns"] = perIteration(lookingUp);
}

void BM_UnchangedThenResolve(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kNone, LookUp::kResolve);
}
void BM_UnchangedThenScan(benchmark::State& state) { ChangeThenLookUp(state, Change::kNone, LookUp::kScan); }
void BM_EraseThenResolve(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kErase, LookUp::kResolve);
}
void BM_EraseThenScan(benchmark::State& state) { ChangeThenLookUp(state, Change::kErase, LookUp::kScan); }
void BM_EraseElsewhereThenResolve(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kEraseElsewhere, LookUp::kResolve);
}
void BM_EraseElsewhereThenScan(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kEraseElsewhere, LookUp::kScan);
}
void BM_EraseAsideThenResolve(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kEraseAside, LookUp::kResolve);
}
void BM_EraseAsideThenScan(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kEraseAside, LookUp::kScan);
}
void BM_EraseElsewhereAsideThenResolve(benchmark::State& state) {
  ChangeThenLookUp(state, Change::kEraseElsewhereAside, LookUp::kResolve);
}

void ResolveChar(benchmark::State& state, bool loose) {
  SetUpWorld(loose);
  for (auto _ : state) {
    const ScriptValue found = ScriptResolveCharacter(u"Guard 250", -1, true, false);
    if (found.value.AsLong() != kExpected || found.mapIndex != 0) state.SkipWithError("wrong character");
    benchmark::DoNotOptimize(found);
  }
}

void BM_CharExact(benchmark::State& state) { ResolveChar(state, false); }
void BM_CharLoose(benchmark::State& state) { ResolveChar(state, true); }

void BM_HandLoopExact(benchmark::State& state) {
  SetUpWorld(false);
  const std::u16string argument = u"Guard 250";
  for (auto _ : state) {
    const std::u16string searched = u"Character " + argument;
    std::int32_t foundMap = -1;
    std::int32_t foundIndex = -1;
    for (std::int32_t map = gameData.maps.LastIndex(); map >= -1 && foundIndex < 0; --map) {
      const std::vector<Actor>& actors = gameData.maps[map].actors;
      for (std::int32_t i = static_cast<std::int32_t>(actors.size()) - 1; i >= 0; --i) {
        // Views compare lengths first (std::u16string's == compares the characters first).
        if (std::u16string_view(actors[static_cast<std::size_t>(i)].name) == std::u16string_view(searched)) {
          foundMap = map;
          foundIndex = i;
          break;
        }
      }
    }
    if (foundIndex != kExpected || foundMap != 0) state.SkipWithError("wrong character");
    benchmark::DoNotOptimize(foundIndex);
  }
}

BENCHMARK(BM_HandLoopExact)->Iterations(kResolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharExact)->Iterations(kResolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharLoose)->Iterations(kResolutions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharAmongCharacters)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AddThenScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddThenResolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Repetitions report their least and greatest besides the mean and median.
void ChangeThenLookUpCases(benchmark::internal::Benchmark* bench) {
  bench->Arg(1000)
      ->Arg(100000)
      ->Iterations(kChanges)
      ->UseManualTime()
      ->Unit(benchmark::kNanosecond)
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max",
                          [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}
BENCHMARK(BM_UnchangedThenScan)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_UnchangedThenResolve)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseThenScan)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseThenResolve)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseElsewhereThenScan)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseElsewhereThenResolve)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseAsideThenScan)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseAsideThenResolve)->Apply(ChangeThenLookUpCases);
BENCHMARK(BM_EraseElsewhereAsideThenResolve)->Apply(ChangeThenLookUpCases);

}  // namespace
