// The respawn of a list field's items in an interface of many fields, with
// 500 waiting scripts and 500 timed changes on it: the list field (with two
// child fields) retires its old items into dormant spares and spawns 100 new
// copies of itself and of each child. Every timed figure is a whole respawn,
// retirement and insertion, in one of three ways:
//   2  as the game does: UnspawnChildFields, then SpawnListItems;
//   1  each old field retired on its own (DetachField with a reference pass
//      and a child search over the whole list per field), then SpawnListItems;
//   0  each field retired on its own, then one insertion with its reference
//      shift per field (InsertField, 300 insertions).
// BM_ListFieldRespawn builds a fresh interface of 1,000 or 8,000 fields and
// respawns once untimed (as in a game whose list has respawned before), with
// the field storage then exactly as large as its fields, as a game resumed
// from a save holds it; then times one respawn, which must grow the storage.
// BM_ListFieldRespawnsInARow times 40 respawns in a row from an interface of
// 1,000 fields: the spares stay, so the interface grows by 300 fields a
// respawn to 13,300. After each timed respawn the list's items and their
// children are checked.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "script/timed_changes.h"
#include "script/waits.h"
#include "world/field_lists.h"
#include "world/object_resets.h"

namespace {

constexpr std::int32_t kListField = 10;
constexpr int kItems = 100;
constexpr int kRespawnsInARow = 40;

std::int32_t BuildInterface(std::int32_t fields) {
  kiv::gameData.Reset();
  kiv::waitingScripts.clear();
  kiv::timedChanges.clear();
  const std::int32_t ui = kiv::gameData.maps.Append();
  kiv::Map& map = kiv::gameData.maps[ui];
  map.isInterface = true;
  map.fields.resize(static_cast<std::size_t>(fields));
  for (std::int32_t k = 0; k < fields; ++k) {
    kiv::Field& f = map.fields[static_cast<std::size_t>(k)];
    f.name = u"field" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26));
    f.x = static_cast<float>(k % 40) * 16.0f;
    f.y = static_cast<float>(k / 40) * 16.0f;
  }
  map.fields[kListField + 1].parent = kListField;
  map.fields[kListField + 2].parent = kListField;
  for (int k = 0; k < 500; ++k) {
    kiv::WaitingScript wait;
    wait.map = ui;
    wait.fieldText = (k * 7) % fields;
    kiv::CallFrame frame;
    frame.ownerMap = ui;
    frame.ownerKind = kiv::kOwnerField;
    frame.ownerIndex = (k * 13) % fields;
    frame.thisField = frame.ownerIndex;
    wait.frames.push_back(frame);
    kiv::waitingScripts.push_back(wait);
    kiv::TimedChange change;
    change.target = kiv::ScriptValue{kiv::kObjectField, kiv::Variant::Long((k * 11) % fields), ui};
    change.arguments.push_back(kiv::ScriptValue{kiv::kObjectField, kiv::Variant::Long(k % fields), ui});
    kiv::timedChanges.push_back(change);
  }
  return ui;
}

const std::vector<kiv::ListItemPlace>& Items() {
  static const std::vector<kiv::ListItemPlace> items = [] {
    std::vector<kiv::ListItemPlace> places;
    for (int item = 0; item < kItems; ++item) places.push_back(kiv::ListItemPlace{u"item", 0, item * 20});
    return places;
  }();
  return items;
}

// Each field that the list spawned retired on its own, in index order.
void RetireFieldByField(std::int32_t ui, std::int32_t list) {
  for (std::size_t i = 0; i < kiv::gameData.maps[ui].fields.size(); ++i) {
    if (kiv::gameData.maps[ui].fields[i].spawner != list) continue;
    const auto index = static_cast<std::int32_t>(i);
    kiv::DetachField(ui, index);
    kiv::gameData.maps[ui].fields[i].removeMark = index;
    kiv::ResetFieldState(ui, index);
  }
}

// One whole respawn in the given way; returns the list field's index after it.
std::int32_t Respawn(std::int32_t ui, std::int32_t list, int way) {
  if (way == 2) {
    kiv::UnspawnChildFields(ui, list);
    return kiv::SpawnListItems(ui, list, Items());
  }
  RetireFieldByField(ui, list);
  if (way == 1) return kiv::SpawnListItems(ui, list, Items());
  for (int item = kItems - 1; item >= 0; --item)
    list = kiv::InsertField(ui, ui, list, true, u"item", 0, item * 20);
  return list;
}

// The list field is still the one at kListField's place in the interface and
// has spawned one copy of itself and of each child for every item, all
// placed right behind it or its children, and the interface holds
// `expectedFields` fields.
bool RespawnedAsExpected(std::int32_t ui, std::int32_t list, std::size_t expectedFields) {
  const std::vector<kiv::Field>& fields = kiv::gameData.maps[ui].fields;
  if (fields.size() != expectedFields || list < 0 || static_cast<std::size_t>(list) >= fields.size())
    return false;
  int spawned = 0;
  for (const kiv::Field& field : fields) {
    if (field.spawner == list) ++spawned;
  }
  if (spawned != 3 * kItems) return false;
  for (int item = 0; item < kItems; ++item) {
    const kiv::Field& copy = fields[static_cast<std::size_t>(list + 1 + item)];
    if (copy.spawner != list || copy.name != u"item" || copy.y != static_cast<float>(item * 20)) return false;
  }
  return true;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: the interface's fields; the way (2 as the game, 1, 0). The
// counters retire_ms and insert_ms split the game's way into its halves.
void BM_ListFieldRespawn(benchmark::State& state) {
  const auto fields = static_cast<std::int32_t>(state.range(0));
  const auto way = static_cast<int>(state.range(1));
  double retire = 0, insert = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t ui = BuildInterface(fields);
    std::int32_t list = Respawn(ui, kListField, 2);
    kiv::gameData.maps[ui].fields.shrink_to_fit();
    state.ResumeTiming();
    if (way == 2) {
      const auto start = std::chrono::steady_clock::now();
      kiv::UnspawnChildFields(ui, list);
      retire += SecondsSince(start);
      const auto middle = std::chrono::steady_clock::now();
      list = kiv::SpawnListItems(ui, list, Items());
      insert += SecondsSince(middle);
    } else {
      list = Respawn(ui, list, way);
    }
    benchmark::DoNotOptimize(list);
    if (!RespawnedAsExpected(ui, list, static_cast<std::size_t>(fields) + 2 * 3 * kItems)) {
      state.SkipWithError("the respawned list is not as expected");
      break;
    }
  }
  state.counters["fields"] = fields;
  state.counters["items_per_respawn"] = kItems;
  if (way == 2) {
    state.counters["retire_ms"] = retire * 1000.0 / static_cast<double>(state.iterations());
    state.counters["insert_ms"] = insert * 1000.0 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_ListFieldRespawn)
    ->Args({1000, 2})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({8000, 2})
    ->Args({8000, 1})
    ->Args({8000, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Argument: the way. Reports the time of all 40 respawns; "per_respawn_ms" is their mean.
void BM_ListFieldRespawnsInARow(benchmark::State& state) {
  const auto way = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t ui = BuildInterface(1000);
    std::int32_t list = kListField;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int respawn = 0; respawn < kRespawnsInARow; ++respawn) list = Respawn(ui, list, way);
    seconds += SecondsSince(start);
    benchmark::DoNotOptimize(list);
    if (!RespawnedAsExpected(ui, list, 1000 + kRespawnsInARow * 3 * kItems)) {
      state.SkipWithError("the respawned list is not as expected");
      break;
    }
    state.counters["fields_at_end"] = static_cast<double>(kiv::gameData.maps[ui].fields.size());
  }
  state.counters["per_respawn_ms"] =
      seconds * 1000.0 / (static_cast<double>(state.iterations()) * kRespawnsInARow);
}
BENCHMARK(BM_ListFieldRespawnsInARow)->Arg(2)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
