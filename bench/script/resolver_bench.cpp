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
// 100 steps is timed, then the list is cut back to n characters and resolved
// once untimed. BM_AddThenScan/<n> is its baseline: the same appends, names,
// cut and untimed resolution, but each step finds the new character with a
// plain scan of the stored names from the front.
#include <benchmark/benchmark.h>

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
    state.PauseTiming();
    gameData.maps[0].actors.resize(cut);
    resync();
    state.ResumeTiming();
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

}  // namespace
