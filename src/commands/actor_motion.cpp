// Direction, motion controls, velocities, physics and the vehicle controls of
// actors.
#include <cmath>

#include "commands/actor_call.h"
#include "commands/actor_selection.h"
#include "commands/actor_words.h"
#include "commands/value_helpers.h"
#include "core/angles.h"
#include "core/error.h"
#include "core/symbol_table.h"
#include "data/game_data.h"
#include "script/project_options.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_value_ops.h"
#include "script/timed_changes.h"
#include "world/object_resets.h"

namespace kiv {

namespace {

// Scripted flags of the three axes: 1 while a script drives the axis control.
constexpr std::size_t kAxisX = 0, kAxisY = 1, kAxisZ = 2;
// Upward speed Jump writes straight into velocityZ, replacing whatever vertical velocity the actor
// had.
constexpr float kJumpVelocity = 0.36f;

// DirectionAngle and Rotation both bind heading; DirectionAngleY binds rotationY, so all three
// read and store the angle through BindAngle.
void Heading(ActorCall& call) { call.BindAngle(call.Record().heading); }
void RotationY(ActorCall& call) { call.BindAngle(call.Record().rotationY); }

// Characters read a direction word; vehicles and turrets the angle itself.
void Direction(ActorCall& call) {
  // Vehicles and turrets behave exactly like DirectionAngle here.
  if (call.kind == kObjectVehicle || call.kind == kObjectTurret) {
    call.BindAngle(call.Record().heading);
    return;
  }
  // For characters a stored value goes through ScriptConvertRotation, while reading answers the
  // word for the direction AngleToDirection derives from the heading.
  if (call.Assigning()) {
    const float heading = ScriptConvertRotation(call.value, true);
    call.Record().heading = heading;
  } else {
    call.Answer(Variant::Text(DirectionWord(AngleToDirection(call.Record().heading))));
  }
}

// Turns the actor toward the point about the axis named (z, y or x).
void FaceToward(ActorCall& call, float tx, float ty, float tz, const std::u16string& axisWord) {
  // Axis code 0 turns heading within the x-y plane and 1 turns rotationY within the x-z plane; any
  // other code turns rotationX within the y-z plane. For example, a word converting to 1 sets
  // rotationY to the angle from (x, z) to (tx, tz).
  const std::int32_t axis = ScriptConvertAxis(axisWord, true);
  Actor& actor = call.Record();
  switch (axis) {
    case 0: actor.heading = AngleBetweenPoints(actor.x, actor.y, tx, ty); break;
    case 1: actor.rotationY = AngleBetweenPoints(actor.x, actor.z, tx, tz); break;
    default: actor.rotationX = AngleBetweenPoints(actor.y, actor.z, ty, tz); break;
  }
}

void FaceActor(ActorCall& call) {
  const std::u16string axis = call.ArgumentText(1);
  // Argument 0 is resolved to an actor index on this actor's map and must lie within that map's
  // actor list, otherwise a kErrIndex error is raised before anything turns.
  const std::int32_t other = VarToLong(ScriptResolveCharacter(call.ArgumentText(0), call.map, true, false).value);
  const auto& actors = call.MapRecord().actors;
  if (other < 0 || other >= static_cast<std::int32_t>(actors.size())) RaiseError(kErrIndex, "Subscript out of range");
  const Actor& target = actors[static_cast<std::size_t>(other)];
  FaceToward(call, target.x, target.y, target.z, axis);
}

void FaceLocation(ActorCall& call) {
  // Arguments 0 to 2 give the point and argument 3 the axis word.
  FaceToward(call, call.ArgumentSingle(0), call.ArgumentSingle(1), call.ArgumentSingle(2), call.ArgumentText(3));
}

void MovementToDirection(ActorCall& call) {
  // This first Record() only raises the error for a removed actor before ActorHeading runs; the
  // heading it computes is then stored.
  call.Record();  // error 9 once the actor is gone
  const float heading = ActorHeading(call.map, call.index);
  call.Record().heading = heading;
}

// Axis values answer into the result themselves.
void Axis(ActorCall& call, float& control) {
  // AxisValueProperty both reads and stores the control and writes the answer into call.result,
  // and resultWritten marks that the answer is already there.
  AxisValueProperty(control, call.result, call.Assigning(), call.value);
  call.resultWritten = true;
}

// Movement and Accelerating are both this property, bound to keyForward.
void Forward(ActorCall& call) { Axis(call, call.Record().keyForward); }
void Strafing(ActorCall& call) { Axis(call, call.Record().keyStrafing); }
void Rising(ActorCall& call) { Axis(call, call.Record().keyRising); }

void Turning(ActorCall& call) {
  // The whole-number copy must fit 16 bits, e.g. 40000 raises an overflow; the error is raised
  // before Axis runs, so neither turningKey nor keyTurning changes.
  if (call.Assigning()) {
    const std::int32_t whole = VarToLong(call.value);
    if (whole < -32768 || whole > 32767) RaiseError(kErrOverflow, "Overflow");
    call.Record().turningKey = static_cast<std::int16_t>(whole);
  }
  Axis(call, call.Record().keyTurning);
}

template <std::size_t A>
void MovementAxis(ActorCall& call) {
  Actor& actor = call.Record();
  // A picks movementX, movementY or movementZ; only a store sets the axis flag to 1, while a read
  // leaves it as it was.
  float* const controls[] = {&actor.movementX, &actor.movementY, &actor.movementZ};
  Axis(call, *controls[A]);
  if (call.Assigning()) call.Record().movementFlags[A] = 1;
}

// After a store, the phase-2 handler ReleaseAxis clears the matching movement flag.
void VelocityX(ActorCall& call) { call.slot.BindSingle(call.Record().velocityX); }
void VelocityY(ActorCall& call) { call.slot.BindSingle(call.Record().velocityY); }

// After a stored velocity the axis is no longer driven by its scripted control.
template <std::size_t A>
void ReleaseAxis(ActorCall& call) {
  // A read leaves the flag untouched.
  if (call.Assigning()) call.Record().movementFlags[A] = 0;
}

// Rising is allowed when the actor can move, or when the project option allows jumping while
// immobile.
bool MayRise(const Actor& actor) { return actor.canMove != 0 || ScriptAllowJumpWhenImmobile(); }

void VelocityZ(ActorCall& call) {
  if (!call.Assigning()) {
    call.Answer(Variant::Single(call.Record().velocityZ));
    return;
  }
  // With the vertical restriction on, a store for an actor that may not rise is dropped without an
  // error; otherwise the value is stored, the Z axis leaves scripted control, and under the
  // restriction the actor also becomes airborne.
  const bool restricted = ScriptRestrictVerticalVelocity();
  if (restricted && !MayRise(call.Record())) return;
  PropertySlot slot;
  slot.BindSingle(call.Record().velocityZ);
  slot.Assign(call.value);
  Actor& actor = call.Record();
  actor.movementFlags[kAxisZ] = 0;
  if (restricted) actor.airborne = 1;
}

void Jump(ActorCall& call) {
  Actor& actor = call.Record();
  // An actor that may not rise ignores Jump entirely; otherwise it gets the fixed upward speed,
  // becomes airborne, and its Z axis leaves scripted control.
  if (!MayRise(actor)) return;
  actor.velocityZ = kJumpVelocity;
  actor.airborne = 1;
  actor.movementFlags[kAxisZ] = 0;
}

void ChangeKeyMove(ActorCall& call) {
  const float forward = call.ArgumentSingle(0);
  const bool withTurn = call.HasArgument(1);
  const float turn = withTurn ? call.ArgumentSingle(1) : 0.0f;
  const bool withRise = call.HasArgument(2);
  const float rise = withRise ? call.ArgumentSingle(2) : 0.0f;
  // The turn is rounded with nearbyint, under the default rounding ties to even, e.g. 2.5 gives 2,
  // and must fit 16 bits; an overflow raises before anything is stored.
  const float roundedTurn = std::nearbyint(turn);
  if (roundedTurn < -32768.0f || roundedTurn > 32767.0f) RaiseError(kErrOverflow, "Overflow");
  Actor& actor = call.Record();
  actor.keyForward = forward;
  actor.keyTurning = turn;
  actor.turningKey = static_cast<std::int16_t>(roundedTurn);
  // keyRising is set when no turn is given (then to 0) or when a rise is given. So (1) sets it to
  // 0, (1, 3) leaves it as it was, and (1, 3, 2) sets it to 2.
  if (!withTurn || withRise) actor.keyRising = rise;
}

void CanMove(ActorCall& call) { call.slot.BindBoolean(call.Record().canMove); }
void Speed(ActorCall& call) { call.slot.BindSingle(call.Record().speed); }
void AutoMoveStyle(ActorCall& call) { call.slot.BindLong(call.Record().autoMoveStyle); }
// Solid and Block both bind solidToTouch.
void Solid(ActorCall& call) { call.slot.BindBoolean(call.Record().solidToTouch); }

void SetVehicleType(ActorCall& call) {
  // The result always contains bit 64, plus the bits of each argument's driving spec from 0
  // through argumentUpper, and it replaces physicsFlags entirely; with no arguments it is just 64.
  std::int32_t flags = 64;
  for (std::int32_t i = 0; i <= call.argumentUpper; ++i) flags |= ScriptConvertDrivingSpec(call.ArgumentText(i), true);
  call.Record().physicsFlags = flags;
}

void Physics(ActorCall& call) {
  // Argument 0 names the spec bits. A store sets or clears exactly those bits, and a read answers
  // 1 if any of them is set.
  const std::int32_t bit = ScriptConvertDrivingSpec(call.ArgumentText(0), true);
  if (call.Assigning()) {
    const bool set = ScriptConvertBoolean(call.value, true) != 0;
    Actor& actor = call.Record();
    actor.physicsFlags = set ? (actor.physicsFlags | bit) : (actor.physicsFlags & ~bit);
  } else {
    call.Answer(Variant::Long((call.Record().physicsFlags & bit) != 0 ? 1 : 0));
  }
}

void Extension(ActorCall& call) { call.slot.BindSingle(call.Record().extension); }

// Extends or retracts over a second, as a timed change of Extension.
void ExtendTo(ActorCall& call, float end) {
  ScriptValue target{call.kind, Variant::Long(call.index), call.map};
  // The timed change targets this actor's Extension property and runs to the end value over 1000
  // milliseconds.
  ScriptStartTimedChange(SymbolIntern(u"Extension"), target, -1, Variant::Single(end), 1000);
}

void ExtensionStart(ActorCall& call) { ExtendTo(call, 1.0f); }
void ExtensionStop(ActorCall& call) { ExtendTo(call, 0.0f); }

void Gas(ActorCall& call) {
  Actor& actor = call.Record();
  call.slot.BindSingle(actor.gas);
  // The bound value is limited to 0 through maxGas as it stands at this call.
  call.slot.Clamp(0.0, actor.maxGas);
}

void MaxGas(ActorCall& call) {
  call.slot.BindSingle(call.Record().maxGas);
  // MaxGas is only bounded below by 0, up to kClampHighest.
  call.slot.Clamp(0.0, kClampHighest);
}

void Velocity(ActorCall& call) { call.slot.BindSingle(call.Record().velocity); }
// Acceleration binds vehicleValue2.
void Acceleration(ActorCall& call) { call.slot.BindSingle(call.Record().vehicleValue2); }

// The trigger of the first equipped item; any access drops the press that
// already fired, so the next one fires again.
void WeaponAction(ActorCall& call) {
  Actor& actor = call.Record();
  // An actor without equipment raises kErrIndex; otherwise pressFired is cleared on reads as well
  // as on stores.
  if (actor.equipment.empty()) RaiseError(kErrIndex, "Subscript out of range");
  actor.equipment[0].pressFired = 0;
  call.slot.BindBoolean(actor.equipment[0].flag);
}

// Each entry holds a name, a phase-1 handler and an optional phase-2 handler that runs afterwards;
// that is how VelocityX and VelocityY release their axis after the store. Names that share a
// handler are aliases.
constexpr ActorProperty kMotion[] = {
    {"Direction", Direction, nullptr},
    {"DirectionAngle", Heading, nullptr},
    {"Rotation", Heading, nullptr},
    {"DirectionAngleY", RotationY, nullptr},
    {"FaceActor", FaceActor, nullptr},
    {"FaceLocation", FaceLocation, nullptr},
    {"MovementToDirection", MovementToDirection, nullptr},
    {"Movement", Forward, nullptr},
    {"Accelerating", Forward, nullptr},
    {"MovementX", MovementAxis<kAxisX>, nullptr},
    {"MovementY", MovementAxis<kAxisY>, nullptr},
    {"MovementZ", MovementAxis<kAxisZ>, nullptr},
    {"Strafing", Strafing, nullptr},
    {"Rising", Rising, nullptr},
    {"Turning", Turning, nullptr},
    {"ChangeKeyMove", ChangeKeyMove, nullptr},
    {"VelocityX", VelocityX, ReleaseAxis<kAxisX>},
    {"VelocityY", VelocityY, ReleaseAxis<kAxisY>},
    {"VelocityZ", VelocityZ, nullptr},
    {"Jump", Jump, nullptr},
    {"CanMove", CanMove, nullptr},
    {"Speed", Speed, nullptr},
    {"AutoMoveStyle", AutoMoveStyle, nullptr},
    {"Solid", Solid, nullptr},
    {"Block", Solid, nullptr},
    {"SetVehicleType", SetVehicleType, nullptr},
    {"Physics", Physics, nullptr},
    {"Extension", Extension, nullptr},
    {"ExtensionStart", ExtensionStart, nullptr},
    {"ExtensionStop", ExtensionStop, nullptr},
    {"Gas", Gas, nullptr},
    {"MaxGas", MaxGas, nullptr},
    {"Velocity", Velocity, nullptr},
    {"Acceleration", Acceleration, nullptr},
    {"WeaponAction", WeaponAction, nullptr},
};

}  // namespace

// BuiltSelection gathers this table with the other families, and each name must be an actor
// identifier that appears only once across all of them.
std::span<const ActorProperty> ActorMotionProperties() { return kMotion; }

}  // namespace kiv
