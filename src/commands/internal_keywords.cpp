/*
 * Recognises the system-script keyword codes and runs them before the executor tries anything
 * else. DoorAction and TurretMain read the relate fields of the top call frame and check the map
 * and indices before opening a door or entering a turret. Quit sets the shell's quit request and
 * then falls through to Exit, which hands back a stop request as a control result. VehicleMain
 * passes straight on to the vehicle code.
 */
#include "commands/internal_keywords.h"

#include "core/error.h"
#include "data/game_data.h"
#include "player/shell_state.h"
#include "script/call_frame.h"
#include "world/doors_pickups.h"
#include "world/party_operations.h"
#include "world/vehicles.h"

namespace kiv {

namespace {

constexpr std::int32_t kCodeDoorAction = 149;
constexpr std::int32_t kCodeExit = 161;
constexpr std::int32_t kCodeQuit = 331;
constexpr std::int32_t kCodeTurretMain = 408;
constexpr std::int32_t kCodeVehicleMain = 409;

// This is refused when the frame has no relate door. The opener's heading becomes the opening
// angle, so with no opener (a negative relate actor) the door opens at angle 0.
void DoorAction() {
  const CallFrame& frame = TopFrame();
  if (frame.relateDoor < 0) {
    RaiseError(kErrData,
               "The \"Door Action\" event is meant to be used only in any system scripts relating to doors. Use the "
               "\"Open/Close Door\" event instead.");
  }
  const std::int32_t map = frame.ownerMap;
  const std::int32_t door = frame.relateDoor;
  const std::int32_t opener = frame.relateActor;
  if (map < -1 || map > gameData.maps.LastIndex()) RaiseError(kErrIndex, "Subscript out of range");
  const Map& record = gameData.maps[map];
  if (door >= static_cast<std::int32_t>(record.doors.size())) RaiseError(kErrIndex, "Subscript out of range");
  float angle = 0.0f;
  if (opener >= 0) {
    if (opener >= static_cast<std::int32_t>(record.actors.size())) RaiseError(kErrIndex, "Subscript out of range");
    angle = record.actors[static_cast<std::size_t>(opener)].heading;
  }
  OpenDoor(map, door, angle, opener);
}

// Both a relate actor and a this-actor must be present. Each is checked against the actor count of
// the owner map before the turret is entered.
void TurretMain() {
  const CallFrame& frame = TopFrame();
  if (frame.relateActor < 0 || frame.thisActor < 0) RaiseError(kErrData, "Incorrect usage of TURRETMAIN.");
  const std::int32_t map = frame.ownerMap;
  if (map < -1 || map > gameData.maps.LastIndex()) RaiseError(kErrIndex, "Subscript out of range");
  const auto actors = static_cast<std::int32_t>(gameData.maps[map].actors.size());
  if (frame.relateActor >= actors || frame.thisActor >= actors) RaiseError(kErrIndex, "Subscript out of range");
  EnterTurret(map, frame.relateActor, frame.thisActor);
}

}  // namespace

Variant ScriptStopRequest() { return Variant::Array(kVarVariant, {Variant::Long(1)}); }

// Must list the same codes as the switch below. The executor uses this test to keep keywords off
// its first path, the one that keeps broad-phase trust.
bool IsInternalKeyword(std::int32_t code) {
  return code == kCodeDoorAction || code == kCodeQuit || code == kCodeExit || code == kCodeTurretMain ||
         code == kCodeVehicleMain;
}

bool RunInternalKeyword(InternalCall& call) {
  switch (call.code) {
    case kCodeDoorAction:
      DoorAction();
      return true;
    // Quit differs from Exit only in raising the shell's quit request. Both then stop the running
    // script with the same control value.
    case kCodeQuit:
      shell.quitRequest = true;
      [[fallthrough]];
    case kCodeExit:
      call.SetResult(kValueControl, ScriptStopRequest());
      return true;
    case kCodeTurretMain:
      TurretMain();
      return true;
    case kCodeVehicleMain:
      ScriptVehicleMain();
      return true;
    // Any other code returns false, so the executor goes on to script variables and the handler
    // table.
    default:
      return false;
  }
}

}  // namespace kiv
