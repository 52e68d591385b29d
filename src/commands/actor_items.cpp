// An actor's items and equipment and the use of its weapons. A character of
// no player carries its own item list; a player's character shares the
// player's inventory and has its member's magic.
#include <string>
#include <vector>

#include "commands/actor_call.h"
#include "commands/actor_selection.h"
#include "core/error.h"
#include "core/math_util.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/item_fields.h"
#include "data/project_state.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_lookups.h"
#include "script/script_value_ops.h"
#include "world/equipment.h"
#include "world/inventory.h"
#include "world/long_arithmetic.h"
#include "world/party_operations.h"
#include "world/weapons.h"

namespace kiv {

namespace {

// Two overloads, so byte-string and UTF-16 messages both raise data errors.
[[noreturn]] void Refuse(const std::string& message) { RaiseError(kErrData, message); }
[[noreturn]] void Refuse(const std::u16string& message) { RaiseError(kErrData, message); }

std::int32_t ItemArgument(const ActorCall& call, std::int32_t argument) {
  return VarToLong(ScriptLookupItem(call.ArgumentText(argument), true, false).value);
}

const Item& ItemRecord(std::int32_t item) {
  // The message names the bad index, e.g. "Subscript out of range: item 7."
  if (item < 0 || static_cast<std::size_t>(item) >= gameData.items.size())
    RaiseError(kErrIndex, "Subscript out of range: item " + std::to_string(item) + ".");
  return gameData.items[static_cast<std::size_t>(item)];
}

// The equipment area named by an argument; error 9 past the actor's slots.
std::int32_t AreaArgument(const ActorCall& call, std::int32_t argument) {
  const std::int32_t area = VarToLong(ScriptLookupEquipmentArea(call.ArgumentText(argument), true).value);
  // The range is this actor's equipment size, so an area valid in the lookup can still fail here
  // with error 9.
  if (area < 0 || static_cast<std::size_t>(area) >= call.Record().equipment.size())
    RaiseError(kErrIndex, "Subscript out of range: equipment area " + std::to_string(area) + ".");
  return area;
}

// The list the actor's items are held in: its own, or its player's.
std::vector<InventoryEntry>& HeldItems(const ActorCall& call) {
  Actor& actor = call.Record();
  if (actor.owningPlayer < 0) return actor.items;
  // A player's character shares the player's list, so reads and changes through this reach the
  // player's items.
  return PlayerAt(actor.owningPlayer).items;
}

// The member's magic list, nullptr for a character of no player.
std::vector<InventoryEntry>* MemberMagic(const ActorCall& call) {
  const Actor& actor = call.Record();
  if (actor.owningPlayer < 0) return nullptr;
  Player& player = PlayerAt(actor.owningPlayer);
  // partyMember must index the player's party; otherwise error 9 names the member number.
  if (actor.partyMember < 0 || static_cast<std::size_t>(actor.partyMember) >= player.party.size())
    RaiseError(kErrIndex, "Subscript out of range: party member " + std::to_string(actor.partyMember) + ".");
  return &player.party[static_cast<std::size_t>(actor.partyMember)].magic;
}

Variant NameArray(const std::vector<std::u16string>& names) {
  std::vector<Variant> elements;
  elements.reserve(names.size());
  for (const std::u16string& name : names) elements.push_back(Variant::Text(name));
  return Variant::Array(kVarString, std::move(elements));
}

// Names of the entries holding an item (of the area, when area is not -2).
void CollectNames(const std::vector<InventoryEntry>& list, std::int32_t area, std::vector<std::u16string>& names) {
  for (const InventoryEntry& entry : list) {
    // Entries whose item index is outside gameData.items are skipped without error.
    if (entry.item < 0 || static_cast<std::size_t>(entry.item) >= gameData.items.size()) continue;
    const Item& item = gameData.items[static_cast<std::size_t>(entry.item)];
    // -2 means every area.
    if (area != -2 && ItemHoldingArea(item) != area) continue;
    names.push_back(item.name);
  }
}

std::int32_t HeldCount(const std::vector<InventoryEntry>& list, std::int32_t item) {
  for (const InventoryEntry& entry : list) {
    // The first entry for the item gives its quantity; 0 when the item is not held.
    if (entry.item == item) return entry.quantity;
  }
  return 0;
}

void AddItem(ActorCall& call) {
  const std::int32_t item = ItemArgument(call, 0);
  // The quantity defaults to 1 when the second argument is missing.
  const std::int32_t quantity = call.HasArgument(1) ? call.ArgumentLong(1) : 1;
  AddCharacterItem(call.map, call.index, item, quantity);
}

void ItemInventoryCount(ActorCall& call) {
  const std::int32_t item = ItemArgument(call, 0);
  const std::int32_t held = HeldCount(HeldItems(call), item);
  if (!call.Assigning()) {
    call.Answer(Variant::Long(held));
    return;
  }
  // Assignment sets an absolute count by adding the difference: with 3 held, assigning 5 adds 2
  // and assigning 0 adds -3. The subtraction runs in 64 bits and goes through CheckedLong.
  const std::int32_t change = CheckedLong(static_cast<std::int64_t>(VarToLong(call.value)) - held);
  AddCharacterItem(call.map, call.index, item, change);
}

void ItemCount(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot change the item count directly this way. Use Add/Remove Item.");
  // Counts through CountCharacterItem rather than HeldCount over the held list.
  call.Answer(Variant::Long(CountCharacterItem(call.map, call.index, ItemArgument(call, 0))));
}

void ItemClip(ActorCall& call) {
  const std::int32_t item = ItemArgument(call, 0);
  if (!call.Assigning()) {
    call.Answer(Variant::Long(GetWeaponAmmo(call.map, call.index, item)));
    return;
  }
  SetWeaponAmmo(call.map, call.index, item, VarToLong(call.value));
}

void ItemProbability(ActorCall& call) {
  const std::int32_t item = ItemArgument(call, 0);
  Actor& actor = call.Record();
  // A playable character answers 0 on read and refuses assignment.
  if (actor.owningPlayer >= 0) {
    if (call.Assigning()) Refuse("You cannot change the item probability for a playable character.");
    call.Answer(Variant::Byte(0));
    return;
  }
  for (InventoryEntry& entry : actor.items) {
    if (entry.item != item) continue;
    // TypedFieldTail stores through ToByte: outside 0..255 raises overflow, then the value is
    // clamped to 0..100, so assigning 150 stores 100.
    call.BindByte(entry.flag);
    call.byteLower = 0;
    call.byteUpper = 100;
    return;
  }
  // Reached only when the character lacks the item; the message differs for read and assignment.
  const std::u16string what =
      u"the item \"" + ItemRecord(item).name + u"\" as the character \"" + actor.name + u"\" does not have it.";
  Refuse((call.Assigning() ? u"You cannot change the probability of " : u"You cannot get the probability of ") + what);
}

void Items(ActorCall& call) {
  std::vector<std::u16string> names;
  CollectNames(HeldItems(call), -2, names);
  call.Answer(NameArray(names));
}

void ItemsForEquipment(ActorCall& call) {
  const std::int32_t area = VarToLong(ScriptLookupEquipmentArea(call.ArgumentText(0), true).value);
  std::vector<std::u16string> names;
  CollectNames(HeldItems(call), area, names);
  // A player's character adds its member's magic after its held items; this area lookup has no
  // range check against equipment slots, unlike AreaArgument.
  if (std::vector<InventoryEntry>* magic = MemberMagic(call)) CollectNames(*magic, area, names);
  call.Answer(NameArray(names));
}

void ItemTotalWeight(ActorCall& call) {
  std::int64_t total = 0;
  for (const InventoryEntry& entry : HeldItems(call)) {
    if (entry.item < 0 || static_cast<std::size_t>(entry.item) >= gameData.items.size()) continue;
    // Each quantity times the item's weight is summed in 64 bits; the total goes through
    // CheckedLong.
    total += static_cast<std::int64_t>(entry.quantity) * ItemWeight(gameData.items[static_cast<std::size_t>(entry.item)]);
  }
  call.Answer(Variant::Long(CheckedLong(total)));
}

void Magic(ActorCall& call) {
  std::vector<std::u16string> names;
  // A character of no player answers an empty array; MemberMagic is only dereferenced when a
  // player owns the actor, where it never returns nullptr.
  if (call.Record().owningPlayer >= 0) CollectNames(*MemberMagic(call), -2, names);
  call.Answer(NameArray(names));
}

void Ammo(ActorCall& call) {
  const std::int32_t count = CountAmmo(call.map, call.index, ItemArgument(call, 0));
  // A count of -1 from CountAmmo answers empty text instead of a number.
  call.Answer(count == -1 ? Variant::Text(u"") : Variant::Long(count));
}

// Phase 1 checks the names and slots; phase 2 changes the world.
void EquipCheck(ActorCall& call) {
  // Phase 1 checks the area and item names so errors come before any change. The area is kept in
  // keptNumber for Equip; the item is kept in kept[0] but looked up again in phase 2.
  call.keptNumber = AreaArgument(call, 0);
  call.kept[0] = static_cast<float>(ItemArgument(call, 1));
}

void Equip(ActorCall& call) {
  const std::int32_t item = ItemArgument(call, 1);
  // A true optional third argument adds one of the item before equipping it.
  if (call.HasArgument(2) && call.ArgumentBoolean(2)) AddCharacterItem(call.map, call.index, item, 1);
  EquipItem(call.map, call.index, call.keptNumber, item, false);
}

void AreaCheck(ActorCall& call) { call.keptNumber = AreaArgument(call, 0); }

void EquipSequential(ActorCall& call) {
  EquipNextInArea(call.map, call.index, call.keptNumber, call.ArgumentBoolean(1));
}

void Unequip(ActorCall& call) {
  // Equipping -1 empties the area and returns what it held; a true second argument then removes
  // one of that item.
  const std::int32_t previous = EquipItem(call.map, call.index, call.keptNumber, -1, false);
  if (previous >= 0 && call.HasArgument(1) && call.ArgumentBoolean(1))
    AddCharacterItem(call.map, call.index, previous, -1);
}

void Equipment(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot directly access equipment this way. Use Equip/Unequip.");
  const std::int32_t area = AreaArgument(call, 0);
  const std::int32_t item = call.Record().equipment[static_cast<std::size_t>(area)].item;
  call.Answer(Variant::Text(item < 0 ? u"" : ItemRecord(item).name.str()));
}

void EquipmentAction(ActorCall& call) {
  InventoryEntry& slot = call.Record().equipment[static_cast<std::size_t>(AreaArgument(call, 0))];
  // A new request fires afresh.
  if (call.Assigning()) slot.pressFired = 0;
  // Binds the request flag; TypedFieldTail reads or assigns it.
  call.slot.BindBoolean(slot.flag);
}

// Sets the value on read and assignment alike.
void EquipmentDetonate(ActorCall& call) { call.Record().detonationValue = -1; }

void Reload(ActorCall& call, std::int32_t amount) {
  const std::int32_t area = call.keptNumber;
  const Actor& actor = call.Record();
  const std::int32_t item = actor.equipment[static_cast<std::size_t>(area)].item;
  // An empty area has nothing to reload.
  if (item < 0) return;
  // The actor's position is rounded to whole numbers before it is passed on.
  ReduceWeaponAmmo(call.map, call.index, item, area, static_cast<float>(RoundToLong(actor.x)),
                   static_cast<float>(RoundToLong(actor.y)), static_cast<float>(RoundToLong(actor.z)), amount);
}

void EquipmentReload(ActorCall& call) { Reload(call, 0); }

void EquipmentReloadManual(ActorCall& call) {
  const std::int32_t amount = call.ArgumentLong(1);
  // An amount of 0 does nothing here, while EquipmentReload passes 0 through.
  if (amount != 0) Reload(call, amount);
}

void UseWeapon(ActorCall& call) {
  const Actor& actor = call.Record();
  // Uses the first equipment area's item, or -1 when the actor has no areas; the actor is both the
  // user and the target.
  const std::int32_t item = actor.equipment.empty() ? -1 : actor.equipment[0].item;
  const float angle = ScriptConvertRotation(call.Argument(0), true);
  UseCharacterWeapon(call.map, call.index, call.index, item, 0, angle, 1.0f, call.ArgumentBoolean(1));
}

// Resolves the target by the reference's family: any actor for kind 31,
// characters otherwise.
std::int32_t TargetArgument(const ActorCall& call) {
  const std::u16string text = call.ArgumentText(0);
  if (call.kind == kObjectActor) return VarToLong(ScriptResolveActor(text, call.map, true, false).value);
  return VarToLong(ScriptResolveCharacter(text, call.map, true, false).value);
}

void UseOn(ActorCall& call, bool give) {
  const std::int32_t item = ItemArgument(call, 1);
  // Only UseItem2 gives the item, and only when the fifth argument is true.
  if (give && call.ArgumentBoolean(4)) AddCharacterItem(call.map, call.index, item, 1);
  // Other kinds stop after the optional give, without resolving a target.
  if (call.kind != kObjectActor && call.kind != kObjectCharacter) return;
  const std::int32_t target = TargetArgument(call);
  const float angle = ScriptConvertRotation(call.Argument(2), true);
  UseCharacterWeapon(call.map, call.index, target, item, -1, angle, 1.0f, call.ArgumentBoolean(3));
}

void UseItem2(ActorCall& call) { UseOn(call, true); }
void UseMagic(ActorCall& call) { UseOn(call, false); }

// Entries with only a phase 2 handler do all their work there; the equipment commands check their
// names and areas in phase 1.
constexpr ActorProperty kItems[] = {
    {"AddItem", nullptr, AddItem},
    {"ItemInventoryCount", nullptr, ItemInventoryCount},
    {"ItemCount", ItemCount, nullptr},
    {"ItemClip", nullptr, ItemClip},
    {"ItemProbability", ItemProbability, nullptr},
    {"Items", Items, nullptr},
    {"ItemsForEquipment", ItemsForEquipment, nullptr},
    {"ItemTotalWeight", ItemTotalWeight, nullptr},
    {"Magic", Magic, nullptr},
    {"Ammo", Ammo, nullptr},
    {"Equip", EquipCheck, Equip},
    {"EquipSequential", AreaCheck, EquipSequential},
    {"Unequip", AreaCheck, Unequip},
    {"Equipment", Equipment, nullptr},
    {"EquipmentAction", EquipmentAction, nullptr},
    {"EquipmentDetonate", EquipmentDetonate, nullptr},
    {"EquipmentReload", AreaCheck, EquipmentReload},
    {"EquipmentReloadManual", AreaCheck, EquipmentReloadManual},
    {"UseItem", nullptr, UseWeapon},
    {"UseWeapon", nullptr, UseWeapon},
    {"UseItem2", nullptr, UseItem2},
    {"UseMagic", nullptr, UseMagic},
};

}  // namespace

// The span views static constexpr storage, so it stays valid for the program's life.
std::span<const ActorProperty> ActorItemProperties() { return kItems; }

}  // namespace kiv
