/*
 * Puts an item into one equipment area of a character on a map and returns the item that was there
 * before, or -1 if the area was empty. Any previous item loses its statistic modifiers, goes back
 * to the owning player's inventory with its ammunition, and has its unequipped event run. A new
 * item is then taken from that inventory, stored in the area, given its modifiers, and has its
 * equipped event run. The character is looked up again after each script, because a script may
 * change the map's list of actors.
 */
#include "world/equipment.h"

#include <string>

#include "core/error.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/item_fields.h"
#include "script/call_frame.h"
#include "script/script_hooks.h"
#include "world/inventory.h"
#include "world/long_arithmetic.h"
#include "world/sprite_layers.h"

namespace kiv {

namespace {

// The character record; looked up anew after every script run, which may
// change the map's list.
Actor& CharacterAt(std::int32_t map, std::int32_t character) {
  // Map index -1 passes this check as well as 0 to LastIndex.
  if (map < -1 || map > gameData.maps.LastIndex())
    RaiseError(kErrIndex, "Subscript out of range: map " + std::to_string(map) + ".");
  std::vector<Actor>& actors = gameData.maps[map].actors;
  if (character < 0 || static_cast<std::size_t>(character) >= actors.size())
    RaiseError(kErrIndex, "Subscript out of range: character " + std::to_string(character) + ".");
  return actors[static_cast<std::size_t>(character)];
}

const Item& ItemAt(std::int32_t item) {
  if (item < 0 || static_cast<std::size_t>(item) >= gameData.items.size())
    RaiseError(kErrIndex, "Subscript out of range: item " + std::to_string(item) + ".");
  return gameData.items[static_cast<std::size_t>(item)];
}

InventoryEntry& AreaOf(Actor& actor, std::int32_t area) {
  if (area < 0 || static_cast<std::size_t>(area) >= actor.equipment.size())
    RaiseError(kErrIndex, "Subscript out of range: equipment area " + std::to_string(area) + ".");
  return actor.equipment[static_cast<std::size_t>(area)];
}

// Adds (sign 1) or takes away (sign -1) the item's modifier of every statistic.
void ApplyModifiers(Actor& actor, const Item& item, std::int32_t sign) {
  const std::vector<std::int32_t>& modifiers = ItemStatModifiers(item);
  // The loop stops at the shorter list, so statistics beyond the item's modifiers stay unchanged.
  for (std::size_t s = 0; s < actor.statistics.size() && s < modifiers.size(); ++s) {
    // Widened to 64 bits before the sum. For example, sign -1 and a modifier of 5 lower both the
    // base and current values by 5, and CheckedLong then checks each result.
    const std::int64_t change = static_cast<std::int64_t>(sign) * modifiers[s];
    StatisticValue& value = actor.statistics[s];
    value.baseValue = CheckedLong(value.baseValue + change);
    value.currentValue = CheckedLong(value.currentValue + change);
  }
}

void RunItemEvent(std::int32_t item, std::int32_t event, std::int32_t map, std::int32_t character) {
  TriggerRun run;
  run.ownerKind = kOwnerItem;
  run.ownerIndex = item;
  run.subIndex = event;
  run.map = map;
  run.relateActor = character;
  scriptHooks.RunTrigger(run);
}

}  // namespace

std::int32_t EquipItem(std::int32_t map, std::int32_t character, std::int32_t area, std::int32_t item,
                       bool atFront) {
  // Read before anything changes, because it is the return value.
  const std::int32_t previous = AreaOf(CharacterAt(map, character), area).item;
  if (previous >= 0) {
    Actor& actor = CharacterAt(map, character);
    const Item& old = ItemAt(previous);
    ApplyModifiers(actor, old, -1);
    InventoryEntry& slot = AreaOf(actor, area);
    // The item goes back only when the actor has an owning player and the item's no-inventory flag
    // is zero.
    if (actor.owningPlayer >= 0 && ItemNoInventory(old) == 0) {
      std::int32_t rounds = slot.ammunition;
      ChangePlayerItemCount(actor.owningPlayer, previous, 1, rounds, atFront, false);
    }
    // The area is cleared before the unequipped event runs, so that script finds it empty.
    slot.item = -1;
    slot.ammunition = 0;
    RunItemEvent(previous, kItemUnequippedEvent, map, character);
  }
  // Stays 0 when the new item is not taken from an inventory.
  std::int32_t rounds = 0;
  if (item >= 0) {
    Actor& actor = CharacterAt(map, character);
    const Item& wanted = ItemAt(item);
    if (actor.owningPlayer >= 0 && ItemNoInventory(wanted) == 0) {
      rounds = -1;
      // A result of 0 means the player held none of this item.
      if (ChangePlayerItemCount(actor.owningPlayer, item, -1, rounds, false, false) == 0) {
        // The previous item has gone: its layers go with it before the error.
        RebuildSpriteLayers(actor);
        RaiseError(kErrData, u"Player cannot equip the \"" + wanted.name +
                                 u"\" because the player does not have it.");
      }
    }
  }
  // Looked up again because the unequipped event may have changed the actor list.
  Actor& actor = CharacterAt(map, character);
  InventoryEntry& slot = AreaOf(actor, area);
  slot.item = item;
  slot.ammunition = rounds;
  // Modifiers go on before the layers are rebuilt and before the equipped event runs.
  if (item >= 0) ApplyModifiers(actor, ItemAt(item), 1);
  RebuildSpriteLayers(actor);
  if (item >= 0) RunItemEvent(item, kItemEquippedEvent, map, character);
  return previous;
}

}  // namespace kiv
