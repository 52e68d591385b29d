// Identifiers of maps and interfaces as overlays: showing them, their field
// selection, navigation, cancel and update, reloading, and an interface's
// colour and place on the screen.
#include <string>

#include "commands/map_command_table.h"
#include "commands/object_executor.h"
#include "commands/number_arguments.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "player/interface_order.h"
#include "script/call_frame.h"
#include "script/script_convert.h"
#include "script/script_dispatch.h"
#include "script/script_hooks.h"
#include "script/script_object_resolvers.h"
#include "script/script_value_ops.h"
#include "script/timed_changes.h"
#include "script/trigger_dispatch.h"
#include "script/waits.h"
#include "world/field_focus.h"
#include "world/field_lists.h"
#include "world/field_values.h"
#include "world/map_reload.h"
#include "world/map_systems.h"

namespace kiv {

namespace {

// The map's own event scripts: 0 entering/updating, 1 cancel, 2 to 5 the
// navigation directions left, up, right, down.
constexpr std::int32_t kEventUpdate = 0;
constexpr std::int32_t kEventCancel = 1;
// Navigate adds half the direction code to this value. For example, a direction code of 4 runs
// event 4.
constexpr std::int32_t kEventNavigateFirst = 2;

// Runs one of the map's own event scripts through the trigger dispatcher. The event number goes in
// ownerIndex under the map owner kind, with subIndex 0.
void RunMapEvent(std::int32_t map, std::int32_t event) {
  TriggerRun run;
  run.ownerKind = kOwnerMap;
  run.ownerIndex = event;
  run.subIndex = 0;
  run.map = map;
  ScriptRunTrigger(run);
}

// A loading interface is the map registered first among the further interfaces in the project
// settings. On and Show refuse it.
bool IsLoadingInterface(std::int32_t map) { return projectState.settings.furtherInterfaces[0].index == map; }

// Guards every read of the field list. Negative selections and indices past the end both give
// false.
bool FieldExists(std::int32_t map, std::int32_t field) {
  return field >= 0 && static_cast<std::size_t>(field) < gameData.maps[map].fields.size();
}

// The ambient colour as the Long a script sees.
std::int32_t& AmbientColorLong(Map& record) { return reinterpret_cast<std::int32_t&>(record.ambientColor); }

// Binds the slot to the record's own colour, so the executor's common tail reads or assigns it in
// place.
void InterfaceColor(InternalCall& call, std::int32_t map) { call.slot.BindLong(AmbientColorLong(gameData.maps[map])); }
void InterfaceX(InternalCall& call, std::int32_t map) { call.slot.BindSingle(gameData.maps[map].ScreenOffsetX()); }
void InterfaceY(InternalCall& call, std::int32_t map) { call.slot.BindSingle(gameData.maps[map].ScreenOffsetY()); }

// If the third argument is true, X and Y change over time through the timed-change engine. Any
// axis whose timed change does not start is set at once instead. Without that argument, both
// offsets are set immediately.
void InterfacePan(InternalCall& call, std::int32_t map) {
  const Variant x = call.Argument(0);
  const Variant y = call.Argument(1);
  if (call.argumentUpper >= 2 && call.ArgumentBoolean(2)) {
    // The same argument is both the flag and the duration: any non-zero value enables the timed
    // path and also sets its length.
    const std::int32_t duration = call.ArgumentLong(2);
    const ScriptValue target = call.object;
    const bool timedX = ScriptStartTimedChange(SymbolIntern(u"X"), target, -1, x, duration);
    const bool timedY = ScriptStartTimedChange(SymbolIntern(u"Y"), target, -1, y, duration);
    Map& record = gameData.maps[map];
    if (!timedX) record.ScreenOffsetX() = VarToSingle(x);
    if (!timedY) record.ScreenOffsetY() = VarToSingle(y);
    return;
  }
  Map& record = gameData.maps[map];
  record.ScreenOffsetX() = VarToSingle(x);
  record.ScreenOffsetY() = VarToSingle(y);
}

// Reading answers overlayActive. Assigning also copies the new state into reloadOnShow before
// switching, and passes -1 where Show passes its focus argument.
void On(InternalCall& call, std::int32_t map) {
  if (IsLoadingInterface(map)) {
    RaiseObjectMessage("You cannot alter or retrieve whether a loading interface is on or off.");
  }
  if (!call.Assigning()) {
    call.Answer(Variant::Byte(gameData.maps[map].overlayActive));
    return;
  }
  const bool on = ScriptConvertBoolean(call.value, true) != 0;
  gameData.maps[map].reloadOnShow = on ? 1 : 0;
  SetMapActive(map, on, -1);
}

// The second argument becomes the focus value passed to SetMapActive. A true third argument gives
// the map the current counter value and advances the counter, so each later such call gets a
// larger order number.
void Show(InternalCall& call, std::int32_t map) {
  if (IsLoadingInterface(map)) RaiseObjectMessage("You cannot show/hide a loading interface.");
  const bool show = call.ArgumentBoolean(0);
  const std::int32_t capturesFocus = call.ArgumentBoolean(1) ? 1 : 0;
  Map& record = gameData.maps[map];
  // Show always clears reloadOnShow, whatever On last set.
  record.reloadOnShow = 0;
  if (call.argumentUpper >= 2 && call.ArgumentBoolean(2)) {
    record.orderNumber = interfaceOrderCounter;
    ++interfaceOrderCounter;
  }
  SetMapActive(map, show, capturesFocus);
}

// Does nothing when there is no selection. After activating the field, it sets the current
// player's actionUsed to -1, but only when that player index is valid.
void ActivateSelectedField(InternalCall&, std::int32_t map) {
  const std::int32_t selected = gameData.maps[map].SelectedField();
  if (selected < 0) return;
  ActivateField(map, selected);
  const std::int32_t player = scriptHooks.CurrentPlayer();
  if (player >= 0 && static_cast<std::size_t>(player) < projectState.players.size()) {
    projectState.players[static_cast<std::size_t>(player)].actionUsed = -1;
  }
}

// Activates the map's further field first, if there is one. The cancel event (1) runs in either
// case.
void Cancel(InternalCall&, std::int32_t map) {
  const std::int32_t cancelField = gameData.maps[map].FurtherField();
  if (cancelField >= 0) ActivateField(map, cancelField);
  RunMapEvent(map, kEventCancel);
}

// Every direction is navigated. Only the four listed directions then also run an event.
void Navigate(InternalCall& call, std::int32_t map) {
  const std::int32_t direction = ScriptConvertDirection(call.Argument(0), false, true);
  NavigateFields(map, direction, false, -1);
  if (direction == kNavigateLeft || direction == kNavigateUp || direction == kNavigateRight ||
      direction == kNavigateDown) {
    RunMapEvent(map, kEventNavigateFirst + direction / 2);
  }
}

// An empty name passes -1 as the target field. Any other name is resolved as a field of this map,
// and its index becomes the target.
void SelectField(InternalCall& call, std::int32_t map) {
  const std::u16string name = VarToText(call.value);
  if (name.empty()) {
    NavigateFields(map, kNavigateToField, true, -1);
    return;
  }
  const ScriptValue field = ScriptResolveField(name, map, true);
  NavigateFields(map, kNavigateToField, true, VarToLong(field.value));
}

// Answers empty text when the selection is negative or past the end. Assigning selects a field by
// name.
void SelectedField(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) {
    SelectField(call, map);
    return;
  }
  const std::int32_t selected = gameData.maps[map].SelectedField();
  call.Answer(Variant::Text(FieldExists(map, selected) ? gameData.maps[map].fields[static_cast<std::size_t>(selected)].name
                                                       : std::u16string()));
}

// The full form is a bar, the map's file name, a colon and the field name. For example, file menu
// and field ok give |menu:ok.
void SelectedFieldFull(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) {
    SelectField(call, map);
    return;
  }
  Map& record = gameData.maps[map];
  const std::int32_t selected = record.SelectedField();
  if (!FieldExists(map, selected)) {
    call.Answer(Variant::Text(u""));
    return;
  }
  call.Answer(Variant::Text(u"|" + record.fileName + u":" + record.fields[static_cast<std::size_t>(selected)].name));
}

// Unlike the name readers, this raises an error when nothing is selected. Assignment stores into
// value1, sets runByte and lays the field out again.
void SelectedFieldValue(InternalCall& call, std::int32_t map) {
  const std::int32_t selected = gameData.maps[map].SelectedField();
  if (!FieldExists(map, selected)) {
    RaiseObjectMessage(u"The interface \"" + gameData.maps[map].fileName +
                       u"\" does not currently have a selected field.");
  }
  Map& record = gameData.maps[map];
  Field& field = record.fields[static_cast<std::size_t>(selected)];
  if (!call.Assigning()) {
    call.Answer(field.value1);
    return;
  }
  StoreFieldValue(field, field.value1, call.value, FieldEmptyValue::kStore);
  field.runByte = 1;
  UpdateFieldLayout(record, map, selected);
}

// Refuses an interface that is not on, and refuses a call from its own entering/updating script,
// which this call would run again. Otherwise it updates the map's systems and then runs event 0.
void Update(InternalCall&, std::int32_t map) {
  if (gameData.maps[map].overlayActive == 0) RaiseObjectMessage("You cannot update an interface that isn't on.");
  if (ScriptIsMapTriggerRunning(map)) {
    RaiseObjectMessage("You cannot update an interface within the entering/updating script of it.");
  }
  UpdateMapSystems(map, -1, -1, false);
  RunMapEvent(map, kEventUpdate);
}

// The load flag is set when there is no argument or the first argument is true. The entry trigger
// is skipped while the map's own trigger is running.
void Reset(InternalCall& call, std::int32_t map) {
  std::uint8_t flags = 0;
  if (call.argumentUpper < 0 || call.ArgumentBoolean(0)) flags |= kReloadLoadFlag;
  if (ScriptIsMapTriggerRunning(map)) flags |= kReloadSkipEntryTrigger;
  // With no frame on the call stack, callerMap is -1.
  const std::int32_t callerMap = scriptEngine.callTop >= 0 ? TopFrame().ownerMap : -1;
  const bool skipEntry = (flags & kReloadSkipEntryTrigger) != 0;
  const bool loadFlag = (flags & kReloadLoadFlag) != 0;
  // An interface, or a call from another map's script, reloads at once. Only a non-interface map
  // resetting itself from its own script defers the reload.
  if (callerMap != map || gameData.maps[map].isInterface) {
    ReloadMap(map, skipEntry, false, loadFlag);
    return;
  }
  // A script of the map itself: the world update reloads it after the script.
  gameData.maps[map].pendingReload = static_cast<std::uint8_t>(flags | kReloadRequested);
  // When the deferred reload must be waited on, the call's result becomes a control value that
  // carries a wait request.
  if (DeferredReloadWait()) {
    call.SetResult(kValueControl, ScriptMakeWaitRequest(1, 0, -1, 0, -1, Variant::Long(-1), -1, -1, -1));
  }
}

// The source field is resolved by name across all maps (-1), and a new field is inserted into this
// map from the source's map and index. The remaining arguments pass through unchanged.
void SpawnField(InternalCall& call, std::int32_t map) {
  const ScriptValue source = ScriptResolveField(call.ArgumentText(0), -1, true);
  InsertField(map, source.mapIndex, VarToLong(source.value), call.ArgumentBoolean(1), call.ArgumentText(2),
              call.ArgumentLong(3), call.ArgumentLong(4));
}

// Colour and screen place have their own table, apart from the rest of the commands.
constexpr MapCommand kInterfaceOnly[] = {
    {"Color", InterfaceColor},
    {"X", InterfaceX},
    {"Y", InterfaceY},
    {"Pan", InterfacePan},
};

constexpr MapCommand kInterface[] = {
    {"On", On},
    {"ActivateSelectedField", ActivateSelectedField},
    {"Cancel", Cancel},
    {"Navigate", Navigate},
    {"Show", Show},
    {"SpawnField", SpawnField},
    {"Reset", Reset},
    {"SelectedFieldFull", SelectedFieldFull},
    {"SelectedField", SelectedField},
    {"SelectedFieldValue", SelectedFieldValue},
    {"Update", Update},
};

}  // namespace

std::span<const MapCommand> InterfaceOnlyCommands() { return kInterfaceOnly; }
std::span<const MapCommand> InterfaceCommands() { return kInterface; }

}  // namespace kiv
