#include "world/field_system.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/math_util.h"
#include "data/data_hooks.h"
#include "data/game_data.h"
#include "player/shell_state.h"
#include "script/call_frame.h"
#include "script/script_convert.h"
#include "script/script_lookups.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"
#include "script/trigger_dispatch.h"
#include "world/field_lists.h"
#include "world/field_values.h"
#include "world/map_system_fields.h"
#include "world/map_systems.h"
#include "world/reference_fixup.h"
#include "world/view_timers.h"

namespace kiv {

namespace {

constexpr std::uint8_t kViewKind = 6;

// A running pass over a map's fields: the field it evaluates and, by index,
// the fields it has still to visit. Scripts of the pass may insert fields
// into the list, before the current one or after it; both follow every
// insertion and compaction (ShiftFieldPassRefs), so that the pass visits the
// fields that stood when it began, each once, and none that a script added.
// The list items the pass spawns itself behind its current field it visits
// as fields of the pass. A reload of the map puts a list in place of the one
// the pass began with: the pass goes on over the same indexes.
struct FieldPass {
  std::int32_t map = -1;
  std::int32_t current = -1;  // -1 when the field left the list
  std::vector<std::uint8_t> pending;
  bool spawningItems = false;
};

// The running passes, innermost last (passes over other maps may run inside one).
std::vector<FieldPass*> fieldPasses;

struct FieldPassScope {
  explicit FieldPassScope(FieldPass& pass) { fieldPasses.push_back(&pass); }
  ~FieldPassScope() { fieldPasses.pop_back(); }
  FieldPassScope(const FieldPassScope&) = delete;
  FieldPassScope& operator=(const FieldPassScope&) = delete;
};

std::int32_t LastField(std::int32_t map) { return static_cast<std::int32_t>(gameData.maps[map].fields.size()) - 1; }

// False once the evaluated field has left the list (or a reload shortened it).
bool Here(const FieldPass& pass) { return pass.current >= 0 && pass.current <= LastField(pass.map); }

// Scripts may load maps and change the field list: records are looked up
// anew after every script.
Field& FieldAt(std::int32_t map, std::int32_t field) {
  return gameData.maps[map].fields[static_cast<std::size_t>(field)];
}
Field& Current(const FieldPass& pass) { return FieldAt(pass.map, pass.current); }

std::int32_t AddMs(std::int32_t time, std::int32_t elapsed) {
  const std::int64_t sum = static_cast<std::int64_t>(time) + elapsed;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool Present(const FieldPass& pass, std::size_t slot) { return Current(pass).scripts[slot].hasStatements; }

// The script's result; Empty when the field left the list meanwhile.
Variant RunValueScript(const FieldPass& pass, std::size_t slot) {
  if (!Here(pass)) return Variant();
  TriggerRun run;
  run.ownerKind = kOwnerFieldValue;
  run.ownerIndex = pass.current;
  run.subIndex = static_cast<std::int32_t>(slot);
  run.map = pass.map;
  Variant result = ScriptRunTrigger(run);
  if (!Here(pass)) return Variant();
  // A script that stopped to wait (for a save it asked for, say) answers
  // Null: it gave nothing this pass. Stored, the Null would reach the change
  // test of a later pass, which cannot compare it.
  if (result.Type() == kVarNull) return Variant();
  return result;
}

// The result of a present script that counts; Empty otherwise.
Variant CountingResult(const FieldPass& pass, std::size_t slot) {
  if (!Here(pass) || !Present(pass, slot)) return Variant();
  Variant result = RunValueScript(pass, slot);
  return ResultCounts(result) ? result : Variant();
}

void AgeScreenSprites(Field& field, std::int32_t elapsed) {
  std::vector<FieldRuntimeEntry>& list = field.runtimeEntries;
  for (auto k = static_cast<std::int32_t>(list.size()) - 1; k >= 0; --k) {
    FieldRuntimeEntry& entry = list[static_cast<std::size_t>(k)];
    OverlayElapsedMs(entry) = AddMs(OverlayElapsedMs(entry), elapsed);
    if (OverlayHideAt(entry) >= 0 && OverlayFadeMs(entry) < OverlayElapsedMs(entry))
      list.erase(list.begin() + k);
  }
}

void EvaluateVisibility(const FieldPass& pass) {
  if (FieldDormant(Current(pass)) != 0 && !Present(pass, kValueScriptListItems)) return;
  if (!Present(pass, kValueScriptVisible)) return;
  const Variant result = RunValueScript(pass, kValueScriptVisible);
  if (result.IsEmpty() || result.Type() == kVarError) return;
  FieldHidden(Current(pass)) = static_cast<std::uint8_t>(1 - ScriptConvertBoolean(result, true));
}

void EvaluateValuePair(const FieldPass& pass) {
  mapSystems.arrayValueBuilt = false;
  const Variant value = FieldValueSetByScript(Current(pass)) != 0 ? Current(pass).value1
                                                                   : RunValueScript(pass, kValueScriptValue);
  const Variant maximum = RunValueScript(pass, kValueScriptMaxValue);
  if ((value.IsEmpty() && maximum.IsEmpty()) || maximum.IsArray() || !Here(pass)) return;
  Field& f = Current(pass);
  if (!FieldValuePairChanged(f, value, maximum, mapSystems.arrayValueBuilt)) return;
  StoreFieldValue(f, f.value1, value);
  StoreFieldValue(f, f.value2, maximum);
  UpdateFieldLayout(gameData.maps[pass.map], pass.map, pass.current);
}

void EvaluateSize(const FieldPass& pass, std::size_t slot) {
  const Variant result = CountingResult(pass, slot);
  if (result.IsEmpty()) return;
  const float size = VarToSingle(result);
  Field& f = Current(pass);
  float& stored = slot == kValueScriptSizeX ? f.width : f.height;
  if (size == stored) return;
  stored = size;
  UpdateFieldLayout(gameData.maps[pass.map], pass.map, pass.current);
}

bool SpriteNameDiffers(std::int32_t spriteSet, const std::u16string& text) {
  if (spriteSet < 0 || static_cast<std::size_t>(spriteSet) >= gameData.spriteSets.size()) return true;
  const std::u16string& name = gameData.spriteSets[static_cast<std::size_t>(spriteSet)].name;
  if (dataHooks.LooseNameMatching()) return TrimLowered(name) != TrimLowered(text);
  return name != text;
}

void EvaluateSprite(const FieldPass& pass) {
  const Variant result = CountingResult(pass, kValueScriptSprite);
  if (result.IsEmpty()) return;
  const std::u16string text = VarToText(result);
  Field& f = Current(pass);
  const bool changed = text.empty() ? f.spriteSet != -1 : SpriteNameDiffers(f.spriteSet, text);
  if (!changed) return;
  const std::int32_t sprite = ScriptLookupSprite(text, -1, true, true).value.AsLong();
  Field& g = Current(pass);
  g.spriteSet = sprite;
  g.sprites.clear();  // the sprite instances start again with the new set
  UpdateFieldLayout(gameData.maps[pass.map], pass.map, pass.current);
}

void EvaluateColour(const FieldPass& pass, std::size_t slot) {
  const Variant result = CountingResult(pass, slot);
  if (result.IsEmpty()) return;
  const auto colour = static_cast<std::uint32_t>(VarToLong(result));
  Field& f = Current(pass);
  (slot == kValueScriptColor ? f.colorsA : f.colorsB)[0] = colour;
}

void EvaluateFlag(const FieldPass& pass, std::size_t slot) {
  const Variant result = CountingResult(pass, slot);
  if (result.IsEmpty()) return;
  const std::uint8_t on = ScriptConvertBoolean(result, true);
  if (slot == kValueScriptSelectable) {
    SetFieldSelectable(pass.map, pass.current, on);
  } else {
    SetFieldDisabled(pass.map, pass.current, on);
  }
}

// True when the texts differ from the names of the items spawned last time.
bool ListChanged(std::int32_t map, std::int32_t field, const std::vector<Variant>& texts) {
  const std::int32_t count = FieldItemCount(FieldAt(map, field));
  if (static_cast<std::size_t>(count) != texts.size() || count < 0) return true;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::int64_t item = static_cast<std::int64_t>(field) + static_cast<std::int64_t>(i) + 1;
    if (item > LastField(map)) return true;
    if (VarToText(texts[i]) != FieldAt(map, static_cast<std::int32_t>(item)).name) return true;
  }
  return false;
}

std::int32_t Clamped(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Spawns one child field per text, last first, so that item 0 lies directly
// behind the list field.
void EvaluateListItems(FieldPass& pass) {
  const Variant result = RunValueScript(pass, kValueScriptListItems);
  if (!result.IsArray() || result.Elements().empty()) return;
  const std::vector<Variant> texts = result.Elements();
  if (!ListChanged(pass.map, pass.current, texts)) return;
  const auto n = static_cast<std::int32_t>(texts.size()) - 1;
  std::vector<ListItemPlace> items(texts.size());
  const Field& f = Current(pass);
  // Fewer than one column places the items in one column.
  const std::int64_t columns = std::max(FieldItemColumns(f), 1);
  for (std::int32_t i = 0; i <= n; ++i) {
    const std::int64_t x = (i % columns) * FieldItemWidth(f) + RoundToLong(f.x);
    const std::int64_t y = (i / columns) * FieldItemHeight(f) + RoundToLong(f.y);
    items[static_cast<std::size_t>(i)] =
        ListItemPlace{VarToText(texts[static_cast<std::size_t>(i)]), Clamped(x), Clamped(y)};
  }
  pass.spawningItems = true;
  UnspawnChildFields(pass.map, pass.current);
  pass.current = SpawnListItems(pass.map, pass.current, items);
  pass.spawningItems = false;
  FieldItemCount(Current(pass)) = n + 1;
}

// The value scripts of the pass's current field.
void EvaluateField(FieldPass& pass) {
  EvaluateVisibility(pass);
  if (!Here(pass)) return;
  if (FieldDormant(Current(pass)) == 0) {
    if (FieldHidden(Current(pass)) == 0) {
      EvaluateValuePair(pass);
      EvaluateSize(pass, kValueScriptSizeX);
      EvaluateSize(pass, kValueScriptSizeY);
      EvaluateSprite(pass);
      EvaluateColour(pass, kValueScriptColor);
      EvaluateColour(pass, kValueScriptColor2);
    }
    EvaluateFlag(pass, kValueScriptSelectable);
    EvaluateFlag(pass, kValueScriptDisabled);
    if (!Here(pass)) return;
    Field& f = Current(pass);
    if (f.Kind() == kViewKind) AdvanceViewTimers(f.view, shell.frameElapsed);
  }
  if (FieldHidden(Current(pass)) == 0 && Present(pass, kValueScriptListItems)) EvaluateListItems(pass);
}

// The first field from `from` on that the pass has still to visit; -1 when none.
std::int32_t NextPending(const FieldPass& pass, std::int32_t from) {
  const std::int32_t end = std::min(static_cast<std::int32_t>(pass.pending.size()), LastField(pass.map) + 1);
  for (std::int32_t i = std::max(from, 0); i < end; ++i) {
    if (pass.pending[static_cast<std::size_t>(i)] != 0) return i;
  }
  return -1;
}

}  // namespace

void RunFieldSystem(std::int32_t map) {
  gameData.currentActivity = "Field System";
  FieldPass pass;
  pass.map = map;
  pass.pending.assign(gameData.maps[map].fields.size(), 1);
  const FieldPassScope running(pass);
  for (std::int32_t i = NextPending(pass, 0); i >= 0; i = NextPending(pass, pass.current >= 0 ? pass.current + 1 : 0)) {
    pass.pending[static_cast<std::size_t>(i)] = 0;
    pass.current = i;
    Field& f = FieldAt(map, i);
    FieldElapsedMs(f) = AddMs(FieldElapsedMs(f), shell.frameElapsed);
    AgeScreenSprites(f, shell.frameElapsed);
    if (FieldLiveUpdate(f) == 1 || gameData.maps[map].refreshFields == 1) EvaluateField(pass);
  }
  gameData.maps[map].refreshFields = 0;
}

void ShiftFieldPassRefs(std::int32_t map, std::int32_t position, std::int32_t delta, bool shift) {
  if (!shift || delta == 0 || position < 0) return;
  for (FieldPass* pass : fieldPasses) {
    if (pass->map != map) continue;
    std::vector<std::uint8_t>& pending = pass->pending;
    const auto at = static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(position), pending.size()));
    if (delta > 0) {
      // Of the new fields only list items spawned behind the current field are the pass's own.
      const std::uint8_t visit = pass->spawningItems && position > pass->current ? 1 : 0;
      pending.insert(pending.begin() + at, static_cast<std::size_t>(delta), visit);
    } else {
      const auto gone = std::min<std::ptrdiff_t>(-static_cast<std::ptrdiff_t>(delta),
                                                 static_cast<std::ptrdiff_t>(pending.size()) - at);
      pending.erase(pending.begin() + at, pending.begin() + at + gone);
    }
    ShiftIndexRef(pass->current, position, delta, true);
  }
}

}  // namespace kiv
