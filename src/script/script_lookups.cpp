/*
 * Looks up named project records by name and returns their index: fonts, sounds, items, input
 * sets, controls, keys, equipment areas, actor templates, tile sets, sprites and effects. Most
 * answers are wrapped in a ScriptValue of the matching object kind with map part 0, while sounds
 * and tile sets return a bare index. Under the project's loose matching option, both the searched
 * name and each stored name pass through TrimLowered before they are compared. Table searches go
 * through each table's name index in FindIndexed. A miss gives -1 and raises a data error only
 * when raise is set. Keys use their own exact-text map instead.
 */
#include "script/script_lookups.h"

#include <string>
#include <unordered_map>

#include "core/error.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "media/controls_table.h"
#include "media/key_names.h"
#include "media/sound_sets.h"
#include "script/call_frame.h"
#include "script/project_options.h"
#include "script/script_indexed_names.h"
#include "script/script_text.h"

namespace kiv {

namespace {

// The name as it is compared (and quoted in messages).
std::u16string Prepared(std::u16string_view name, bool loose) {
  // The prepared form is also what error messages quote, so under loose matching they show the
  // TrimLowered text rather than the name as typed.
  return loose ? TrimLowered(name) : std::u16string(name);
}

// Loose mode prepares the stored name the same way before comparing, while strict mode compares
// the exact text.
bool NameMatches(const std::u16string& recordName, const std::u16string& prepared, bool loose) {
  return loose ? TrimLowered(recordName) == prepared : recordName == prepared;
}

// The index of the first record that take admits and whose name equals the
// prepared name; -1 none.
template <typename Record, typename Take>
std::int32_t FindByName(const std::vector<Record>& records, const std::u16string& prepared, bool loose,
                        Take take) {
  // This is a linear scan and the first match wins, so with duplicate names the lowest index is
  // returned.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (take(records[i]) && NameMatches(records[i].name, prepared, loose)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

template <typename Record>
std::int32_t FindByName(const std::vector<Record>& records, const std::u16string& prepared, bool loose) {
  // This overload admits every record.
  return FindByName(records, prepared, loose, [](const Record&) { return true; });
}

// FindByName's answer through the table's name index.
template <typename Record, typename Take>
std::int32_t FindIndexed(const std::vector<Record>& records, const NameIndex& index,
                         const std::u16string& prepared, bool loose, Take take) {
  // The index is keyed by NameIndexKey of the prepared name. Each candidate's stored name is
  // rechecked with NameMatches, and take filters out the records that may not answer.
  const std::int32_t found = ScriptIndexedFirst(
      records, index, NameIndexKey(prepared),
      [&prepared, loose](const std::u16string& stored) { return NameMatches(stored, prepared, loose); },
      take);
  // ScriptConfirmIndexed receives the indexed answer together with a lambda that runs the linear
  // FindByName search over the same records and filter.
  ScriptConfirmIndexed(
      found, [&] { return FindByName(records, prepared, loose, take); }, "a set table");
  return found;
}

template <typename Record>
std::int32_t FindIndexed(const std::vector<Record>& records, const NameIndex& index,
                         const std::u16string& prepared, bool loose) {
  return FindIndexed(records, index, prepared, loose, [](const Record&) { return true; });
}

// The message is the prefix, then the name in double quotes, then the suffix. For example, prefix
// "Font ", name title and kDoesNotExist give: Font "title" does not exist.
[[noreturn]] void RaiseNotFound(const char* prefix, const std::u16string& name, const std::u16string& suffix) {
  RaiseError(kErrData, AnsiToUtf16(prefix) + u"\"" + name + u"\"" + suffix);
}
[[noreturn]] void RaiseNotFound(const char* prefix, const std::u16string& name, const char* suffix) {
  RaiseNotFound(prefix, name, AnsiToUtf16(suffix));
}

constexpr const char* kDoesNotExist = " does not exist.";

// Table-level objects belong to no map, so the third field is always 0.
ScriptValue Result(std::int32_t kind, std::int32_t index) {
  return ScriptValue{kind, Variant::Long(index), 0};
}

// The plain look-up: one table, every record takes part.
template <typename Record>
std::int32_t LookUpPlain(const std::vector<Record>& records, const NameIndex& names, std::u16string_view name,
                         bool raise, const char* prefix) {
  // The loose matching option is read on every call, so a change to it applies to the next
  // look-up.
  const bool loose = ScriptLooseNameMatching();
  const std::u16string prepared = Prepared(name, loose);
  const std::int32_t index = FindIndexed(records, names, prepared, loose);
  if (index < 0 && raise) RaiseNotFound(prefix, prepared, kDoesNotExist);
  return index;
}

}  // namespace

ScriptValue ScriptLookupFont(std::u16string_view name, bool raise) {
  return Result(kObjectFont, LookUpPlain(gameData.fontSets, gameData.names.fontSets, name, raise, "Font "));
}

// Unlike the other plain look-ups, the sound index is returned bare rather than wrapped in a
// ScriptValue.
std::int32_t ScriptLookupSound(std::u16string_view name, bool raise) {
  return LookUpPlain(soundSets, soundSetNames, name, raise, "Sound/Music ");
}

// The words "relate" and "this" are checked before the item table, so an item whose prepared name
// equals one of them cannot be found by name.
ScriptValue ScriptLookupItem(std::u16string_view name, bool raise, bool allowEmpty) {
  const bool loose = ScriptLooseNameMatching();
  const std::u16string prepared = Prepared(name, loose);
  // With allowEmpty, an empty name gives -1 without an error. Without it, the empty name is
  // searched like any other name.
  if (prepared.empty() && allowEmpty) return Result(kObjectItem, -1);
  if (prepared == u"relate") {
    const std::int32_t item = TopFrame().relateItem;
    // A missing frame item gives -1 either way; raise only adds the error.
    if (item < 0 && raise) {
      RaiseError(kErrData, "Item \"relate\" cannot be used as this script does not relate to an item.");
    }
    return Result(kObjectItem, item < 0 ? -1 : item);
  }
  if (prepared == u"this") {
    const std::int32_t item = TopFrame().thisItem;
    if (item < 0 && raise) {
      RaiseError(kErrData, "Item \"this\" cannot be used as this script does not belong to an item.");
    }
    return Result(kObjectItem, item < 0 ? -1 : item);
  }
  const std::int32_t index = FindIndexed(gameData.items, gameData.names.items, prepared, loose);
  if (index < 0 && raise) RaiseNotFound("Item/Magic ", prepared, kDoesNotExist);
  return Result(kObjectItem, index);
}

ScriptValue ScriptLookupInputSet(std::u16string_view name, bool raise) {
  return Result(kObjectInputSet,
                LookUpPlain(gameData.inputSets, gameData.names.inputSets, name, raise, "Input set "));
}

ScriptValue ScriptLookupControl(std::u16string_view name, bool raise) {
  // Controls come back with the kObjectInputSet kind, the same kind as input sets.
  return Result(kObjectInputSet, LookUpPlain(controls, controlNames, name, raise, "Control "));
}

namespace {

// A named input: the device kind and the code within that device.
struct KeyControl {
  std::int32_t device;
  std::int32_t code;
};

// Every named control of the keyboard, the mouse and the joystick, searched in
// that order, by its display name; the first control with a name keeps it.
std::unordered_map<std::u16string, KeyControl> MakeKeyControls() {
  struct Device {
    std::int32_t kind;
    std::int32_t lastCode;
  };
  // Codes run from 0 to lastCode inclusive: 256 keyboard codes, mouse codes up to kMouseWheel, and
  // 32 joystick codes.
  static constexpr Device kDevices[] = {{kBindKeyboard, 255}, {kBindMouse, kMouseWheel}, {kBindJoystick, 31}};
  std::unordered_map<std::u16string, KeyControl> controlsByName;
  for (const Device& device : kDevices) {
    for (std::int32_t code = 0; code <= device.lastCode; ++code) {
      // A code without a name cannot be named: the empty text finds no key.
      std::u16string keyName = InputControlName(code, device.kind);
      // try_emplace keeps the earlier entry, so a display name shared by a keyboard key and a
      // mouse button resolves to the keyboard key.
      if (!keyName.empty()) controlsByName.try_emplace(std::move(keyName), KeyControl{device.kind, code});
    }
  }
  return controlsByName;
}

}  // namespace

// Key names are matched by exact text only; loose matching does not apply here.
ScriptValue ScriptLookupKey(std::u16string_view name, bool raise) {
  // The function-local static is built once, on the first call, and reused after that.
  static const std::unordered_map<std::u16string, KeyControl> kControls = MakeKeyControls();
  const auto found = kControls.find(std::u16string(name));
  if (found != kControls.end()) {
    // Unlike the other look-ups, the value holds the device kind and the third field carries the
    // code.
    return ScriptValue{kValuePlain, Variant::Long(found->second.device), found->second.code};
  }
  if (raise) RaiseNotFound("Key ", std::u16string(name), kDoesNotExist);
  // A miss returns device -1 with code 0.
  return ScriptValue{kValuePlain, Variant::Long(-1), 0};
}

ScriptValue ScriptLookupEquipmentArea(std::u16string_view name, bool raise) {
  return Result(kObjectEquipmentArea,
                LookUpPlain(projectState.equipmentAreas, projectState.equipmentAreaNames, name, raise,
                            "Area of equipment "));
}

ScriptValue ScriptLookupActorTemplate(std::u16string_view name, bool raise) {
  return Result(kObjectActorTemplate, LookUpPlain(gameData.actorTemplates, gameData.names.actorTemplates,
                                                  name, raise, "Actor template "));
}

// Only tile sets whose kind equals layer take part, so a name that exists only under another layer
// is not found. The index is returned bare.
std::int32_t ScriptLookupTileSet(std::u16string_view name, std::int32_t layer, bool allowEmpty, bool raise) {
  const bool loose = ScriptLooseNameMatching();
  const std::u16string prepared = Prepared(name, loose);
  if (prepared.empty() && allowEmpty) return -1;
  const std::int32_t index = FindIndexed(gameData.tileSets, gameData.names.tileSets, prepared, loose,
                                         [layer](const TileSet& set) { return set.kind == layer; });
  if (index < 0 && raise) {
    RaiseNotFound("Tile-set ", prepared, " does not exist. Ensure you picked the correct tile-set layer.");
  }
  return index;
}

ScriptValue ScriptLookupSprite(std::u16string_view name, std::int32_t category, bool raise, bool allowEmpty) {
  const bool loose = ScriptLooseNameMatching();
  const std::u16string prepared = Prepared(name, loose);
  if (prepared.empty() && allowEmpty) return Result(kObjectSprite, -1);
  // A category of -1 admits sprite sets of every category.
  const std::int32_t index =
      FindIndexed(gameData.spriteSets, gameData.names.spriteSets, prepared, loose,
                  [category](const SpriteSet& set) { return category == -1 || set.category == category; });
  // The text "(none)" is checked through TrimLowered on the raw name in both matching modes, and
  // it gives -1 without an error when no sprite set matched.
  if (index >= 0 || TrimLowered(name) == u"(none)") return Result(kObjectSprite, index);
  if (raise) {
    // With category -1 the shorter message applies. Otherwise the message names the category
    // through SymbolName.
    if (category == -1) RaiseNotFound("Sprite ", prepared, kDoesNotExist);
    RaiseNotFound("Sprite ", prepared,
                  u" of category \"" + SymbolName(category) +
                      u"\" does not exist. Ensure you picked the correct category.");
  }
  return Result(kObjectSprite, -1);
}

ScriptValue ScriptLookupEffect(std::u16string_view name, bool raise, bool allowEmpty) {
  const bool loose = ScriptLooseNameMatching();
  const std::u16string prepared = Prepared(name, loose);
  if (prepared.empty() && allowEmpty) return Result(kObjectEffect, -1);
  // An effect is the sprite set named "Effect " and the effect's name.
  const std::u16string setName = (loose ? u"effect " : u"Effect ") + prepared;
  const std::int32_t index = FindIndexed(gameData.spriteSets, gameData.names.spriteSets, setName, loose);
  if (index < 0 && raise) RaiseNotFound("Effect ", prepared, kDoesNotExist);
  return Result(kObjectEffect, index);
}

}  // namespace kiv
