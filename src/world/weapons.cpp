/*
 * Fires and reloads characters' weapons and keeps count of the rounds each item holds.
 * TryFireCharacterWeapon checks height, the area's fire wait and the trigger state, then calls
 * UseCharacterWeapon. That call checks the target's living and dead rules and the stat costs,
 * spends rounds, sets the area's fire wait and use delay, pays the costs, launches projectiles and
 * applies the item's effect. An item's rounds sit on the first equipment entry holding it, else on
 * the player's inventory entry; the ammo get and set functions raise a data error when neither
 * exists. After calls that can damage, equip or reload, characters are looked up again by map and
 * index instead of through a kept reference.
 */
#include "world/weapons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/error.h"
#include "core/math_util.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/item_fields.h"
#include "data/project_state.h"
#include "world/combat_fields.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/inventory.h"
#include "world/combat_targets.h"
#include "world/item_sounds.h"
#include "world/reference_fields.h"

namespace kiv {

namespace {

// A character at this height or lower (fallen through the floor) does not fire.
constexpr float kLowestFiringZ = -38.0f;

// Returns nullptr when the character index falls outside the map's actor list, so callers test the
// result instead of trusting the index.
Actor* CharacterOf(std::int32_t map, std::int32_t character) {
  if (map < -1 || map > gameData.maps.LastIndex()) return nullptr;
  std::vector<Actor>& actors = gameData.maps[map].actors;
  if (character < 0 || static_cast<std::size_t>(character) >= actors.size()) return nullptr;
  return &actors[static_cast<std::size_t>(character)];
}

const Item* ItemOf(std::int32_t item) {
  if (item < 0 || static_cast<std::size_t>(item) >= gameData.items.size()) return nullptr;
  return &gameData.items[static_cast<std::size_t>(item)];
}

InventoryEntry* AreaEntry(Actor& actor, std::int32_t area) {
  if (area < 0 || static_cast<std::size_t>(area) >= actor.equipment.size()) return nullptr;
  return &actor.equipment[static_cast<std::size_t>(area)];
}

Player* PlayerOf(const Actor& actor) {
  const std::int32_t p = actor.owningPlayer;
  if (p < 0 || static_cast<std::size_t>(p) >= projectState.players.size()) return nullptr;
  return &projectState.players[static_cast<std::size_t>(p)];
}

// Saturates instead of wrapping, e.g. 3,000,000,000 becomes 2,147,483,647; callers subtract or add
// in 64 bits and then clamp, so stat costs or round counts cannot wrap past the int32 limits.
std::int32_t ClampToLong(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// The entry that holds the item's rounds: an equipment area in order, then the
// player's inventory; nullptr when the character has no such item.
InventoryEntry* AmmoEntry(Actor& actor, std::int32_t item) {
  for (InventoryEntry& e : actor.equipment)
    if (e.item == item) return &e;
  // The player's inventory is searched only when no equipment area holds the item; a character
  // with no valid player has only its equipment searched.
  if (Player* player = PlayerOf(actor))
    for (InventoryEntry& e : player->items)
      if (e.item == item) return &e;
  return nullptr;
}

// Never returns. The message depends on whether the character belongs to a player, and the item
// name is left empty when the item index is unknown.
[[noreturn]] void RaiseMissingAmmoItem(const Actor& actor, std::int32_t item) {
  const Item* it = ItemOf(item);
  const std::u16string& name = actor.name;
  const std::u16string itemName = it != nullptr ? it->name : std::u16string();
  if (actor.owningPlayer < 0)
    RaiseError(kErrData, u"Non-playable character \"" + name + u"\" does not have \"" + itemName +
                             u"\" equipped to alter/check the ammo in it.");
  RaiseError(kErrData, u"The playable character \"" + name + u"\" does not have a \"" + itemName +
                           u"\" to alter/check the ammo in it.");
}

// Raises an index error for an unknown character, so the ammo functions can work on a reference.
Actor& CharacterForAmmo(std::int32_t map, std::int32_t character) {
  Actor* actor = CharacterOf(map, character);
  if (actor == nullptr) RaiseError(kErrIndex, "Subscript out of range.");
  return *actor;
}

// A player's character that follows no leader: it acts on its player's input.
bool PlayerLed(const Actor& actor) { return actor.owningPlayer >= 0 && LeaderActor(const_cast<Actor&>(actor)) < 0; }

// Statistic 0 serves as hit points here. A base value of 0 makes a character neither living nor
// dead, e.g. current 5 and base 0, so neither rule in TargetAllowed refuses it; current 0 and base
// 10 is dead.
bool Living(const StatisticValue& hp) { return hp.currentValue > 0 && hp.baseValue > 0; }
bool Dead(const StatisticValue& hp) { return hp.currentValue < 1 && hp.baseValue > 0; }

// Whether the target passes the item's living and dead rules.
bool TargetAllowed(const Item& item, std::int32_t map, std::int32_t target) {
  const std::int32_t flags = ItemFlags(item);
  // Whole-party items skip this check here; ApplyToTarget filters each party member instead.
  if ((flags & (kItemOnLiving | kItemOnDead)) == 0 || (flags & kItemWholeParty) != 0) return true;
  const Actor* t = CharacterOf(map, target);
  // An unknown target, or one without statistics, passes.
  if (t == nullptr || t->statistics.empty()) return true;
  const StatisticValue& hp = t->statistics[0];
  if ((flags & kItemOnLiving) == 0 && Living(hp)) return false;
  if ((flags & kItemOnDead) == 0 && Dead(hp)) return false;
  return true;
}

// Only positive costs can block, and only for statistics that both lists have; e.g. costs {0, 5}
// against a current value of 4 in statistic 1 give false.
bool CostsAffordable(const Item& item, const Actor& user) {
  const std::vector<std::int32_t>& cost = ItemStatCost(item);
  for (std::size_t s = 0; s < cost.size() && s < user.statistics.size(); ++s)
    if (cost[s] > 0 && user.statistics[s].currentValue < cost[s]) return false;
  return true;
}

// Takes rounds from the player's stock for an item without a clip.
bool TakeStockRounds(std::int32_t map, std::int32_t user, std::int32_t item, std::int32_t area) {
  const Item& it = *ItemOf(item);
  const std::int32_t ammoItem = ItemAmmoItem(it);
  // With no separate ammunition item the item itself is the unit taken from stock, so using it
  // uses up copies of the item.
  const std::int32_t unit = ammoItem >= 0 ? ammoItem : item;
  const std::int32_t use = ItemAmmoUse(it);
  const auto take = [&] {
    std::int32_t rounds = 0;
    // A non-zero result from ChangePlayerItemCount counts as a successful take.
    return ChangePlayerItemCount(CharacterOf(map, user)->owningPlayer, unit, -use, rounds, false, true) != 0;
  };
  const auto empty = [&] {
    const Actor& a = *CharacterOf(map, user);
    PlayItemEmptySound(map, a.x, a.y, a.z, item, user);
  };
  if (take()) return true;
  // With a separate ammunition item, an empty stock only plays the empty sound.
  if (ammoItem >= 0) {
    empty();
    return false;
  }
  // When the item is its own ammunition and the take failed, the copy equipped in the area is
  // unequipped and the take is tried once more; the character is looked up again because EquipItem
  // ran in between.
  InventoryEntry* slot = AreaEntry(*CharacterOf(map, user), area);
  if (slot != nullptr && slot->item == item) {
    EquipItem(map, user, area, -1, false);
    if (CharacterOf(map, user) != nullptr && take()) return true;
  }
  if (CharacterOf(map, user) != nullptr) empty();
  return false;
}

// Step 4 of a use: the rounds it needs.
bool SpendAmmunition(std::int32_t map, std::int32_t user, std::int32_t item, std::int32_t area) {
  const Item& it = *ItemOf(item);
  const Actor& a = *CharacterOf(map, user);
  // Items without a clip take stock rounds only for a player's character with a positive ammo use;
  // everyone else uses them freely.
  if (ItemClipSize(it) < 1) {
    if (ItemAmmoUse(it) > 0 && a.owningPlayer >= 0) return TakeStockRounds(map, user, item, area);
    return true;
  }
  const std::int32_t rounds = GetWeaponAmmo(map, user, item);
  // Too few rounds loses this use. A player-led character only hears the empty sound, while any
  // other character reloads at once through ReduceWeaponAmmo with amount 0.
  if (rounds < ItemAmmoUse(it)) {
    const Actor& now = *CharacterOf(map, user);
    if (PlayerLed(now))
      PlayItemEmptySound(map, now.x, now.y, now.z, item, user);
    else
      ReduceWeaponAmmo(map, user, item, area, now.x, now.y, now.z, 0);
    return false;
  }
  // E.g. 3 rounds and an ammo use of 1 leave 2.
  SetWeaponAmmo(map, user, item, ClampToLong(static_cast<std::int64_t>(rounds) - ItemAmmoUse(it)));
  return true;
}

void PayCosts(std::int32_t map, std::int32_t user, std::int32_t item) {
  const std::vector<std::int32_t> cost = ItemStatCost(*ItemOf(item));
  // The hit-point cost goes through DamageCharacter with the user as source and the item as cause;
  // the other costs are subtracted directly after that.
  if (!cost.empty() && cost[0] != 0) DamageCharacter(map, user, cost[0], user, item);
  // Looked up again because the damage call ran in between; nothing more is paid if the character
  // is gone.
  Actor* a = CharacterOf(map, user);
  if (a == nullptr) return;
  for (std::size_t s = 1; s < cost.size() && s < a->statistics.size(); ++s)
    a->statistics[s].currentValue = ClampToLong(static_cast<std::int64_t>(a->statistics[s].currentValue) - cost[s]);
}

void ApplyToTarget(std::int32_t map, std::int32_t user, std::int32_t target, std::int32_t item) {
  const Item& it = *ItemOf(item);
  const std::int32_t flags = ItemFlags(it);
  // Aimed at the user itself, an item with projectiles or reach does not apply its effect
  // directly, so a gun fired through TryFireCharacterWeapon does not hit the shooter.
  if ((flags & kItemWholeParty) == 0) {
    if (target != user || (ItemProjectileCount(it) < 1 && ItemReach(it) < 1))
      ApplyItemEffect(map, item, target, -1, user);
    return;
  }
  // Whole-party items reach every member of the target's player's party.
  const Actor* t = CharacterOf(map, target);
  if (t == nullptr) return;
  const std::int32_t owner = t->owningPlayer;
  if (owner < 0 || static_cast<std::size_t>(owner) >= projectState.players.size()) return;
  const std::size_t members = projectState.players[static_cast<std::size_t>(owner)].party.size();
  for (std::size_t k = 0; k < members; ++k) {
    // The player is read again on each pass and the loop stops if the party shrank, since
    // ApplyItemEffect runs between passes.
    const Player& player = projectState.players[static_cast<std::size_t>(owner)];
    if (k >= player.party.size()) break;
    const std::int32_t memberMap = player.mapIndex;
    const std::int32_t member = player.party[k].character;
    const Actor* m = CharacterOf(memberMap, member);
    if (m == nullptr || m->removed != 0) continue;
    const std::int32_t hp = m->statistics.empty() ? 0 : m->statistics[0].currentValue;
    // A member without statistics counts as 0 hit points; e.g. an item with only the dead flag
    // skips a member at 5 hit points.
    const bool livingOk = (flags & kItemOnLiving) != 0 || hp <= 0;
    const bool deadOk = (flags & kItemOnDead) != 0 || hp > 0;
    if (livingOk && deadOk) ApplyItemEffect(memberMap, item, member, -1, -1);
  }
}

}  // namespace

// An unknown item index plays nothing.
void PlayItemEmptySound(std::int32_t, float x, float y, float z, std::int32_t item, std::int32_t) {
  if (const Item* it = ItemOf(item)) PlayItemSoundAt(ItemEmptySound(*it), x, y, z);
}

std::int32_t GetWeaponAmmo(std::int32_t map, std::int32_t character, std::int32_t item) {
  Actor& actor = CharacterForAmmo(map, character);
  const InventoryEntry* e = AmmoEntry(actor, item);
  if (e == nullptr) RaiseMissingAmmoItem(actor, item);
  return e->ammunition;
}

void SetWeaponAmmo(std::int32_t map, std::int32_t character, std::int32_t item, std::int32_t value) {
  Actor& actor = CharacterForAmmo(map, character);
  InventoryEntry* e = AmmoEntry(actor, item);
  if (e == nullptr) RaiseMissingAmmoItem(actor, item);
  const Item* it = ItemOf(item);
  const std::int32_t clip = it != nullptr ? ItemClipSize(*it) : 0;
  // Stores a value in the range 0 to the clip size, e.g. with a clip of 12: -3 gives 0, 20 gives
  // 12, 7 stays 7. A clip of 0 or less, or an unknown item, stores 0.
  e->ammunition = value < 0 ? 0 : (value > clip ? std::max(clip, 0) : value);
}

// A non-zero amount is added to the rounds (negative removes); amount 0 means reload up to the
// clip size.
void ReduceWeaponAmmo(std::int32_t map, std::int32_t character, std::int32_t item, std::int32_t area, float x,
                      float y, float z, std::int32_t amount) {
  const std::int32_t rounds = GetWeaponAmmo(map, character, item);
  const Item* it = ItemOf(item);
  if (it == nullptr) return;
  const std::int32_t clip = ItemClipSize(*it);
  std::int32_t change = amount;
  if (amount == 0) {
    // Already full: returns without any sound.
    if (rounds >= clip) return;
    const std::int32_t room = ClampToLong(static_cast<std::int64_t>(clip) - rounds);
    const Actor& actor = *CharacterOf(map, character);
    // Characters without a player refill for free; a player's character moves up to the missing
    // room from its stock, and the negative result is read as the rounds moved in.
    if (actor.owningPlayer < 0) {
      change = room;
    } else {
      const std::int32_t ammoItem = ItemAmmoItem(*it);
      std::int32_t none = 0;
      const std::int32_t taken =
          ChangePlayerItemCount(actor.owningPlayer, ammoItem >= 0 ? ammoItem : item, -room, none, false, false);
      change = taken < 0 ? -taken : 0;
    }
  }
  // Nothing moved, so the empty sound plays.
  if (change == 0) {
    PlayItemEmptySound(map, x, y, z, item, character);
    return;
  }
  SetWeaponAmmo(map, character, item, ClampToLong(static_cast<std::int64_t>(rounds) + change));
  // Only a gain plays the reload sound and sets the area's fire wait to the reload time, which
  // TryFireCharacterWeapon waits out before the next shot.
  if (change > 0) {
    PlayItemSoundAt(ItemReloadSound(*it), x, y, z);
    if (Actor* actor = CharacterOf(map, character))
      if (InventoryEntry* slot = AreaEntry(*actor, area)) slot->fireWait = ItemReloadTime(*it);
  }
}

// Returns true when the item was used. Area -1 means the first equipment area holding the item; if
// none holds it the area stays -1 and no wait or delay is set.
bool UseCharacterWeapon(std::int32_t map, std::int32_t user, std::int32_t target, std::int32_t item,
                        std::int32_t area, float angle, float rateFactor, bool exact) {
  const Item* it = ItemOf(item);
  Actor* a = CharacterOf(map, user);
  if (it == nullptr || a == nullptr) return false;
  if (area == -1) {
    for (std::size_t k = 0; k < a->equipment.size(); ++k)
      if (a->equipment[k].item == item) {
        area = static_cast<std::int32_t>(k);
        break;
      }
  }
  // All checks come before rounds are spent; a negative target skips both the target check and
  // ApplyToTarget.
  if (target >= 0 && !TargetAllowed(*it, map, target)) return false;
  if (!CostsAffordable(*it, *a)) return false;
  if (!SpendAmmunition(map, user, item, area)) return false;

  // Looked up again after SpendAmmunition, which may play sounds, reload or equip.
  a = CharacterOf(map, user);
  if (a == nullptr) return false;
  if (InventoryEntry* slot = AreaEntry(*a, area)) {
    // The item's fire delay scaled by rateFactor, e.g. 0.5 × 20 gives 10; the values are clamped
    // to the int32 range before rounding.
    const double delay = static_cast<double>(rateFactor) * ItemFireDelay(*it);
    // A wait that ran below 0 shortens the next one.
    slot->fireWait = ClampToLong(RoundToLong(std::clamp(delay - slot->fireWait, -2147483648.0, 2147483647.0)));
    UseDelay(*a) = RoundToLong(std::clamp(delay, -2147483648.0, 2147483647.0));
    LastUsedArea(*a) = area;
  }
  // Costs are paid after rounds are spent, and the user is looked up again since paying hit points
  // can damage it.
  PayCosts(map, user, item);
  if (CharacterOf(map, user) == nullptr) return false;
  LaunchProjectiles(map, item, user, -1, angle, rateFactor, exact);
  if (target >= 0) ApplyToTarget(map, user, target, item);
  return true;
}

void TryFireCharacterWeapon(std::int32_t map, std::int32_t character, std::int32_t area, float angle,
                            float rateFactor, bool exact, bool bypassPress) {
  Actor* a = CharacterOf(map, character);
  // Characters at or below the firing floor, or unknown ones, never fire.
  if (a == nullptr || a->z <= kLowestFiringZ) return;
  InventoryEntry* slot = AreaEntry(*a, area);
  if (slot == nullptr || slot->item < 0 || slot->fireWait > 0) return;
  const Item* it = ItemOf(slot->item);
  if (it == nullptr) return;
  // A player-led character always needs the trigger held; others do only when bypassPress is
  // false. A non-automatic item fires once per press: PressFired is set here and blocks later
  // shots until it is reset.
  if (PlayerLed(*a) || !bypassPress) {
    if (TriggerHeld(*slot) == 0) return;
    if (PressFired(*slot) != 0 && (ItemFlags(*it) & kItemAutomatic) == 0) return;
    PressFired(*slot) = 1;
  }
  // The character is its own target here.
  if (UseCharacterWeapon(map, character, character, slot->item, area, angle, rateFactor, exact)) return;
  // A failed use clears TriggerHeld, so the next attempt needs the trigger held again.
  if (Actor* after = CharacterOf(map, character))
    if (InventoryEntry* s = AreaEntry(*after, area)) TriggerHeld(*s) = 0;
}

}  // namespace kiv
