/*
 * Runs one character's weapons and its action for a turn. Each equipped weapon is fired first when
 * driving is allowed; then, if an action is requested, the character acts on doors, pick-ups,
 * zones and other characters, in that order. Any touch may run scripts that change the map's lists
 * or remove the character. So every loop fetches the actor again through TurnActor after each run
 * and stops when it is gone, and TouchCandidates queries the broad phase again. A touch that fires
 * marks the owning player's actionUsed as -1, and RunAction skips acting for an owner in that
 * state. TakePickUpsByTouch separately takes pick-ups that the character's body touches.
 */
#include "player/character_action.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/broad_phase.h"
#include "data/game_data.h"
#include "mathkiv/collision.h"
#include "player/character_motion_steps.h"
#include "player/character_world.h"
#include "player/input_system.h"
#include "player/message_boxes.h"
#include "player/shell_state.h"
#include "state/game_state.h"

namespace kiv {

namespace {

// Owner kind given to TriggerRun for a system script; the script's slot goes in ownerIndex.
constexpr std::int32_t kOwnerSystemScript = 0;
// Owner kind for a door's own script; the door's index goes in ownerIndex.
constexpr std::int32_t kOwnerDoorScript = 5;
// Slot in systemScripts run for an openable door that has text.
constexpr std::int32_t kDoorTextScript = 11;
// Slot in systemScripts run when the character may not open the door.
constexpr std::int32_t kLockedDoorScript = 12;

// Full placement of an actor (position, rotations, heading, scale), used with its collision shape.
ShapePlacement PlaceOf(const Actor& a) {
  return ShapePlacement{a.x, a.y, a.z, a.rotationX, a.rotationY, a.heading, a.scaleX, a.scaleY, a.scaleZ};
}

// Position-only placement; the other placement fields keep their defaults.
ShapePlacement PointAt(float x, float y, float z) { return ShapePlacement{x, y, z}; }

// The objects of one kind that the turn's character may touch, ascending, as
// the broad phase finds them near the box of its shapes. Once a script may
// have run (Changed), the rest are looked up again from the index reached,
// with the lists and the character's shapes as they are then: the loop meets
// what a loop over every index would.
class TouchCandidates {
 public:
  // boxOf picks which of the character's shapes bound each broad-phase query.
  TouchCandidates(const CharacterTurn& turn, BroadPhaseKind kind, Box (*boxOf)(const Actor&))
      : turn_(turn), kind_(kind), boxOf_(boxOf) {}
  // The next candidate; -1 at the end or when the character is gone.
  std::int32_t Next() {
    // changed_ starts true, so the first call queries; last_ starts at -1, so that query starts
    // before index 0.
    if (changed_) {
      const Actor* a = TurnActor(turn_);
      if (a == nullptr) return -1;
      // Passing last_ resumes past the candidate just handled: with a list of {2, 5, 9} and a
      // script run at 5, the new list holds only indices after 5.
      list_ = BroadPhaseCandidatesAfter(gameData.maps[turn_.map], kind_, boxOf_(*a), last_);
      at_ = 0;
      changed_ = false;
    }
    if (at_ >= list_.size()) return -1;
    last_ = list_[at_++];
    return last_;
  }
  void Changed() { changed_ = true; }

 private:
  const CharacterTurn& turn_;
  BroadPhaseKind kind_;
  Box (*boxOf_)(const Actor&);
  std::vector<std::int32_t> list_;
  // Position of the next candidate in list_.
  std::size_t at_ = 0;
  // Index most recently handed out, or -1 before any.
  std::int32_t last_ = -1;
  bool changed_ = true;
};

// The action shape gets an empty placement, so its coordinates are used as they stand.
Box ActionBox(const Actor& a) { return BroadBoxOf(ActionShape(a), ShapePlacement{}); }
Box BodyBox(const Actor& a) { return BroadBoxOf(a.collisionShape, PlaceOf(a)); }
// Union of the body and action boxes, since zone events test either shape.
Box BodyAndActionBox(const Actor& a) {
  const Box body = BodyBox(a), action = ActionBox(a);
  return Box{std::min(body.left, action.left),   std::min(body.top, action.top),
             std::max(body.right, action.right), std::max(body.bottom, action.bottom),
             std::min(body.front, action.front), std::max(body.back, action.back)};
}

// RunAction does not act for an owner whose actionUsed is -1; characters without an owning player
// are unaffected.
void MarkActionUsed(const Actor& a) {
  if (Player* p = OwnerPlayer(Owner(a))) p->actionUsed = -1;
}

// Only the space character is trimmed; empty or all-space text gives an empty string, and "  Hi "
// gives "Hi".
std::u16string TrimSpaces(const std::u16string& text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return u"";
  const auto last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// An entry counts only when its InventoryStatus is not negative.
bool HoldsItem(const std::vector<InventoryEntry>& list, std::int32_t item) {
  for (const InventoryEntry& e : list)
    if (e.item == item && InventoryStatus(e) >= 0) return true;
  return false;
}

// Characters with a negative owner and doors whose key item is -1 always open; otherwise the key
// must be in the owning player's items or in the character's own equipment.
bool MayOpen(const Actor& a, const Door& door) {
  const std::int32_t key = DoorKeyItem(door);
  if (Owner(a) < 0 || key == -1) return true;
  const Player* owner = OwnerPlayer(Owner(a));
  return (owner != nullptr && HoldsItem(owner->items, key)) || HoldsItem(a.equipment, key);
}

// Sets the first two parameters of a system script (when the game defines
// it) and runs it with the character and the door related.
void RunDoorSystemScript(const CharacterTurn& turn, std::int32_t slot, std::int32_t door,
                         const std::u16string& first, const std::u16string& second) {
  // Nothing runs, and no parameter is set, when the script has no statements.
  const Script& s = systemScripts[static_cast<std::size_t>(slot)];
  if (!s.hasStatements) return;
  // Values are written into the script's frame template so the run starts with them; a script with
  // fewer parameters just ignores the extra values.
  if (s.index >= 0 && static_cast<std::size_t>(s.index) < scriptTable.scripts.size()) {
    auto& parameters = scriptTable.scripts[static_cast<std::size_t>(s.index)].frameTemplate.parameters;
    if (parameters.size() > 0) parameters[0].value = Variant::Text(first);
    if (parameters.size() > 1) parameters[1].value = Variant::Text(second);
  }
  TriggerRun run;
  run.ownerKind = kOwnerSystemScript;
  run.ownerIndex = slot;
  run.subIndex = 0;
  run.map = turn.map;
  run.relateActor = turn.actor;
  run.relateDoor = door;
  characterWorld.RunTrigger(run);
}

void ActOnDoors(const CharacterTurn& turn) {
  TouchCandidates doors(turn, kBroadDoors, ActionBox);
  for (std::int32_t next = doors.Next(); next >= 0; next = doors.Next()) {
    const auto d = static_cast<std::size_t>(next);
    const Actor* a = TurnActor(turn);
    if (a == nullptr) return;
    const Door& door = gameData.maps[turn.map].doors[d];
    // Inactive doors are passed over without a script.
    if (door.Inactive() != 0) continue;
    if (!IntersectCollisionCollision(door.collisionShape, PointAt(door.x, door.y, door.z), ActionShape(*a),
                                     ShapePlacement{}))
      continue;
    const auto index = static_cast<std::int32_t>(d);
    // Marked before the script runs, so the next candidate comes from a fresh query.
    doors.Changed();
    TriggerRun use;
    use.ownerKind = kOwnerDoorScript;
    use.ownerIndex = index;
    use.subIndex = 0;
    use.map = turn.map;
    use.relateActor = turn.actor;
    use.relateDoor = index;
    // The door's own script runs first; afterwards the character and the door index are checked
    // again, since the script may have removed either.
    characterWorld.RunTrigger(use);

    a = TurnActor(turn);
    if (a == nullptr || d >= gameData.maps[turn.map].doors.size()) return;
    const Door& used = gameData.maps[turn.map].doors[d];
    // For a map file "a" and a door "b" this gives "|a:b".
    const std::u16string where = u"|" + gameData.maps[turn.map].fileName + u":" + used.name;
    const std::u16string text = TrimSpaces(DoorText(used));
    // A locked door gets the locked script (place first, empty second); an openable door with text
    // gets the text script (text first, place second). Only these two paths mark the action as
    // used.
    if (!MayOpen(*a, used)) {
      RunDoorSystemScript(turn, kLockedDoorScript, index, where, u"");
      if (const Actor* after = TurnActor(turn)) MarkActionUsed(*after);
    } else if (!text.empty()) {
      RunDoorSystemScript(turn, kDoorTextScript, index, text, where);
      if (const Actor* after = TurnActor(turn)) MarkActionUsed(*after);
    } else {
      // Otherwise the door opens along the character's current heading.
      characterWorld.OpenDoor(turn.map, index, a->heading, turn.actor);
    }
  }
}

void ActOnPickUps(const CharacterTurn& turn) {
  // Each stage sets its own activityStep: 10 for the action, then 9, 8 and 7.
  shell.activityStep = 9;
  TouchCandidates pickUps(turn, kBroadPickUps, ActionBox);
  for (std::int32_t next = pickUps.Next(); next >= 0; next = pickUps.Next()) {
    const auto p = static_cast<std::size_t>(next);
    const Actor* a = TurnActor(turn);
    if (a == nullptr) return;
    PickUp& pickUp = gameData.maps[turn.map].pickUps[p];
    // A negative taken time or an already taken pick-up is passed over.
    if (PickUpTakenTime(pickUp) < 0 || pickUp.Taken()) continue;
    if (!IntersectCollisionCollision(pickUp.collisionShape, PointAt(pickUp.x, pickUp.y, pickUp.z),
                                     ActionShape(*a), ShapePlacement{}))
      continue;
    // Marked before the take, which may change the list.
    pickUps.Changed();
    characterWorld.TakePickUp(turn.map, turn.actor, static_cast<std::int32_t>(p));
    if (const Actor* after = TurnActor(turn)) MarkActionUsed(*after);
  }
}

void ActOnZones(const CharacterTurn& turn) {
  shell.activityStep = 8;
  TouchCandidates zones(turn, kBroadZones, BodyAndActionBox);
  for (std::int32_t next = zones.Next(); next >= 0; next = zones.Next()) {
    const auto z = static_cast<std::size_t>(next);
    const auto index = static_cast<std::int32_t>(z);
    // Both events are tried for each zone, so one zone can fire twice in a turn; the checks are
    // repeated for the second event because the first run may change the map.
    for (const std::int32_t event : {kEventZoneActionAbove, kEventZoneActionBeside}) {
      const Actor* a = TurnActor(turn);
      if (a == nullptr || z >= gameData.maps[turn.map].zones.size()) return;
      const Zone& zone = gameData.maps[turn.map].zones[z];
      if (ZoneInactive(zone) || !characterWorld.HasTriggerEvent(zone.triggers, event)) continue;
      // The above event tests the body at its placement against the zone; the beside event tests
      // the action shape.
      const bool met =
          event == kEventZoneActionAbove
              ? IntersectCollisionCollision(a->collisionShape, PlaceOf(*a), zone.shape, ShapePlacement{})
              : IntersectCollisionCollision(zone.shape, ShapePlacement{}, ActionShape(*a), ShapePlacement{});
      if (!met) continue;
      zones.Changed();
      characterWorld.RaiseObjectEvent(kOwnerZone, index, event, turn.map, turn.actor);
      if (const Actor* after = TurnActor(turn)) MarkActionUsed(*after);
    }
  }
}

// Walks every actor index without the broad phase, with the bound checked again after each event.
void ActOnCharacters(const CharacterTurn& turn) {
  shell.activityStep = 7;
  for (std::size_t k = 0; k < gameData.maps[turn.map].actors.size(); ++k) {
    const Actor* a = TurnActor(turn);
    if (a == nullptr) return;
    const Actor& other = gameData.maps[turn.map].actors[k];
    if (other.removed != 0) continue;
    const auto index = static_cast<std::int32_t>(k);
    const bool dead = other.state == kStateDead;
    // A dead target raises the checked event; any other raises the action event.
    const std::int32_t event = dead ? kEventActorChecked : kEventActorAction;
    if (!characterWorld.HasTriggerEvent(other.triggers, event)) continue;
    if (!characterWorld.IsCharacterCollidable(turn.map, index, true)) continue;
    // Fetched again after IsCharacterCollidable, and the index checked against the list as it is
    // now.
    a = TurnActor(turn);
    if (a == nullptr || k >= gameData.maps[turn.map].actors.size()) return;
    const Actor& target = gameData.maps[turn.map].actors[k];
    const ShapePlacement at = PlaceOf(target);
    // A target counts as met when the action shape or the body touches it, or, when its ReachCheck
    // is non-zero, the reach shape.
    const bool met =
        IntersectCollisionCollision(target.collisionShape, at, ActionShape(*a), ShapePlacement{}) ||
        IntersectCollisionCollision(target.collisionShape, at, a->collisionShape, PlaceOf(*a)) ||
        (ReachCheck(target) != 0 &&
         IntersectCollisionCollision(target.collisionShape, at, ReachShape(*a), ShapePlacement{}));
    if (!met) continue;
    characterWorld.RaiseObjectEvent(kOwnerActor, index, event, turn.map, turn.actor);
    if (const Actor* after = TurnActor(turn)) MarkActionUsed(*after);
  }
}

// Expects TurnActor to be non-null; its caller checks this.
void RunAction(const CharacterTurn& turn) {
  shell.activityStep = 10;
  const Actor* a = TurnActor(turn);
  const Player* owner = OwnerPlayer(Owner(*a));
  // Acts when there is no owning player or its actionUsed is not -1.
  if (owner == nullptr || owner->actionUsed != -1) {
    // A player's character whose action source is negative keeps its shapes.
    if (!(Owner(*a) >= 0 && a->actionSource < 0)) characterWorld.ResetActorCollision(turn.map, turn.actor);
    ActOnDoors(turn);
    ActOnPickUps(turn);
    ActOnZones(turn);
    ActOnCharacters(turn);
  }
  // The request is cleared whether or not any acting took place.
  if (Actor* after = TurnActor(turn)) ActionRequest(*after) = 0;
}

}  // namespace

// Inactive characters only get walkTime reset to 0.
void RunCharacterWeaponsAndAction(CharacterTurn& turn) {
  Actor* a = TurnActor(turn);
  if (a == nullptr || !turn.alive) return;
  if (!IsActive(*a)) {
    a->walkTime = 0;
    return;
  }
  if (DrivingAllowed(*a)) {
    // Every equipment index is tried; the loop bound is read again after each shot, since a shot
    // may change the equipment.
    for (std::size_t k = 0; k < a->equipment.size(); ++k) {
      characterWorld.TryFireCharacterWeapon(turn.map, turn.actor, static_cast<std::int32_t>(k), a->heading,
                                            1.0f, false, false);
      a = TurnActor(turn);
      if (a == nullptr) return;
    }
  }
  // a is non-null here, because each weapon loop step returns when it is gone.
  if (ActionRequest(*a) != 0) RunAction(turn);
  a = TurnActor(turn);
  // A detonate request of -1 lasts only one turn; other values are left alone.
  if (a != nullptr && DetonateRequest(*a) == -1) DetonateRequest(*a) = 0;
}

// Only player-owned, collidable characters take pick-ups by touch. The body box and body shape are
// used, the taken time is not checked and the action is not marked as used.
void TakePickUpsByTouch(CharacterTurn& turn) {
  const Actor* a = TurnActor(turn);
  if (a == nullptr || Owner(*a) < 0 || !characterWorld.IsCharacterCollidable(turn.map, turn.actor, false))
    return;
  TouchCandidates pickUps(turn, kBroadPickUps, BodyBox);
  for (std::int32_t next = pickUps.Next(); next >= 0; next = pickUps.Next()) {
    const auto p = static_cast<std::size_t>(next);
    a = TurnActor(turn);
    if (a == nullptr) return;
    const PickUp& pickUp = gameData.maps[turn.map].pickUps[p];
    if (pickUp.Taken()) continue;
    if (IntersectCollisionCollision(pickUp.collisionShape, PointAt(pickUp.x, pickUp.y, pickUp.z),
                                    a->collisionShape, PlaceOf(*a))) {
      pickUps.Changed();
      characterWorld.TakePickUp(turn.map, turn.actor, static_cast<std::int32_t>(p));
    }
  }
}

}  // namespace kiv
