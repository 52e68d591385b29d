#include "support/held_scripts_game.h"

#include <array>
#include <string>

#include <algorithm>

#include "core/symbol_table.h"
#include "support/actor_template_writer.h"
#include "support/sample_game.h"
#include "support/script_writer.h"
#include "support/sprite_set_writer.h"

namespace kiv::test {

namespace {

constexpr std::int32_t kKeyF = 33, kKeyR = 19, kKeySpace = 57, kKeyA = 30, kKeyZ = 44;
constexpr std::size_t kDoorOpenedFully = 2, kEverySpawn = 1;  // event slots
// An input step that fires when its key goes down.
constexpr std::int32_t kInputKeyboard = 2, kInputOnPress = 0x200;

ScriptFixture Stored(const std::u16string& text) { return CompiledScriptFixture(SampleCompiledScript(text)); }

std::u16string Counting(const std::u16string& global) { return u"SET " + global + u" = " + global + u" + 1"; }

Trigger Event(const std::u16string& event, const std::u16string& text) {
  Trigger trigger;
  trigger.event = SymbolIntern(event);
  trigger.script = SampleCompiledScript(text);
  return trigger;
}

Trigger EveryTick(const std::u16string& text) { return Event(u"Trigger.Actor.Condition", text); }

// Run by the first guard on every tick, in the world update where the hero
// stands on the map: the coin equipped and unequipped, the interface's cancel
// event and the title's activation, and the door all but open and sent to
// open (it opens fully in the next tick).
std::u16string GuardTickScript() {
  return Counting(u"ActorRuns") +
         u"\r\nActor(\"main\").Equip(\"Hands\", \"Coin\", 1)\r\n"
         u"Actor(\"main\").Unequip(\"Hands\", 1)\r\n"
         u"Interface(\"Hud\").Cancel\r\n"
         u"Field(\"|Hud:Title\").Activate\r\n"
         u"SET Door(\"Cellar door\").OpenAmount = 0.99\r\n"
         u"SET Door(\"Cellar door\").OpenFuture = 1";
}

InputEntryFixture KeyEntry(std::int32_t key, const std::u16string& text) {
  InputEntryFixture entry;
  entry.script = Stored(text);
  InputStepFixture step;
  step.flags = kInputOnPress | kInputKeyboard;
  step.value = key;
  entry.steps = {step};
  return entry;
}

Field DriverField() {
  Field field;
  field.name = field.displayName = u"Driver";
  field.x = 16;
  field.y = 560;
  field.width = 200;
  field.height = 24;
  field.byteDefault1 = 1;  // evaluated on every pass
  field.value1 = Variant::Text(u"0");
  field.fontSetId = SampleGameIds().font;
  field.scripts[0] = SampleCompiledScript(Counting(u"Ticks") +
                                          u"\r\nSET Doubled = Doubled + Custom.Double(1)\r\n"
                                          u"Custom.Count\r\n"
                                          u"SET SavesSeen = Main.Saves\r\n"
                                          u"SET PlayTimeSeen = Main.PlayTime\r\n"
                                          u"Return(Ticks)");
  return field;
}

CustomEventFixture DoubleEvent() {
  CustomEventFixture event;
  event.id.bytes.fill(0x91);
  event.name = u"Double";
  event.script = Stored(u"Return(Amount * 2)");
  event.parameters = {{u"Amount", u"Number"}};
  return event;
}

CustomEventFixture CountEvent() {
  CustomEventFixture event;
  event.id.bytes.fill(0x92);
  event.name = u"Count";
  event.script = Stored(u"STATIC Calls\r\nSET Calls = Calls + 1\r\n" + Counting(u"Counted") +
                        u"\r\nSET CountCalls = Calls");
  event.script.statics = {{u"Calls", Variant::Long(kCountCallsStart)}};
  return event;
}

// A zone across the first guard's pacing (it walks from y 96 to 160 and back),
// touched on every walk down; its condition names a template the game lacks,
// which a look-up finds nowhere and lets pass.
Zone GuardPost() {
  Zone zone;
  zone.name = zone.displayName = u"Post";
  zone.keptShape.rectangles = {CollisionBox{176, 144, 224, 192, 0, 64, {}}};
  Trigger touched = Event(u"Trigger.Zone.TouchedActor", Counting(u"ZoneRuns"));
  touched.parameters = {u"\"Character\"", u"0"};
  zone.triggers = {touched};
  return zone;
}

Identifier CaptainId() {
  Identifier id;
  id.bytes.fill(0x93);
  return id;
}

// The control "Jump" bound to a keyboard key per player (0: unbound).
Control JumpControl(const std::array<std::int32_t, kPlayerCount>& keys) {
  Control jump;
  jump.id.bytes.fill(0x94);
  jump.name = u"Jump";
  jump.displayName = u"Jump";
  for (std::size_t player = 0; player < keys.size(); ++player) {
    if (keys[player] != 0) jump.slots[player].bindings = {{kInputKeyboard, keys[player]}};
  }
  return jump;
}

// A template that rebuilds its characters (no merge) and inherits the guard's:
// its record has the guard's trigger only once inheritance is resolved.
ByteList CaptainTemplateBytes() {
  ActorTemplateFixture captain;
  captain.id = CaptainId();
  captain.name = u"Captain";
  captain.displayName = u"Captain";
  captain.deferFlag = 0;
  captain.derived.name = u"Captain";
  captain.derived.templateId = SampleGameIds().guard;
  captain.derived.parts.resize(1);
  captain.derived.parts[0].slot = SymbolIntern(u"Body");
  captain.derived.parts[0].spriteSetId = SampleGameIds().sprite;
  captain.base = captain.derived;
  return ActorTemplateFileBytes(captain);
}

// A second party member of the captain's template with a trigger of its own,
// which the template's rebuild replaces by the captain's (the guard's) trigger.
PartyMemberFixture Sergeant(const PartyMemberFixture& hero) {
  PartyMemberFixture sergeant;
  sergeant.firstLevel = hero.firstLevel;
  sergeant.lastLevel = hero.lastLevel;
  sergeant.statisticRows = hero.statisticRows;
  sergeant.levelItems.resize(hero.levelItems.size());
  sergeant.actor.name = sergeant.actor.displayName = u"Sergeant";
  sergeant.actor.templateId = CaptainId();
  sergeant.actor.triggers = {EveryTick(Counting(u"SergeantRuns"))};
  return sergeant;
}

}  // namespace

PackageWriter HeldScriptsGamePackage() {
  SampleGameChanges changes;
  changes.globals = [](GlobalListsFixture& globals) {
    for (const char16_t* name : {u"Ticks", u"Doubled", u"Counted", u"CountCalls", u"ItemRuns", u"LayerRuns",
                                 u"TemplateRuns", u"ActorRuns", u"LoadRuns", u"InputRuns", u"DoorRuns",
                                 u"SpawnRuns", u"FieldRuns", u"MapEventRuns", u"ZoneRuns", u"SavesSeen",
                                 u"PlayTimeSeen", u"SergeantRuns"}) {
      globals.variables.emplace_back(name, Variant::Long(0));
    }
  };
  changes.state = [](StateBlockFixture& state) {
    state.systemScripts[9] = Stored(Counting(u"LoadRuns"));
    state.players[0].party[0].actor.equipment.resize(1);  // the hands, where the coin goes
    state.players[0].party.push_back(Sergeant(state.players[0].party[0]));
    state.controlsStamp = kHeldScriptsControlsStamp;
    state.controls = {JumpControl({kKeySpace, 0, 0, 0})};
  };
  changes.guard = [](ActorTemplateFixture& guard) {
    guard.derived.triggers.push_back(EveryTick(Counting(u"TemplateRuns")));
    guard.base.triggers = guard.derived.triggers;
  };
  changes.town = [](MapFixture& town) {
    town.body.actors[1].triggers.push_back(EveryTick(GuardTickScript()));
    town.body.doors[0].target.name.clear();  // opening carries no one away
    town.body.doors[0].scripts[kDoorOpenedFully] = SampleCompiledScript(Counting(u"DoorRuns"));
    town.body.zones.push_back(GuardPost());
  };
  changes.keys = [](InputSetFixture& keys) {
    keys.entries.push_back(KeyEntry(kKeyF, Counting(u"InputRuns")));
    keys.entries.push_back(KeyEntry(kKeyR, u"Main.Restart"));
  };
  changes.coin = [](ItemFixture& coin) {
    coin.scripts[0] = Stored(Counting(u"ItemRuns"));  // equipped
    coin.scripts[3] = Stored(Counting(u"ItemRuns"));  // unequipped
  };
  changes.villager = [](SpriteSetFixture& villager) {
    for (SpriteDirectionFixture& direction : villager.poses[0].directions) {
      direction.layers[0].scripts[0] = Stored(Counting(u"LayerRuns") + u"\r\nReturn(0)");  // the part's x
    }
  };
  changes.hud = [](MapFixture& hud) {
    hud.body.fields.push_back(DriverField());
    hud.body.fields[0].triggers.push_back(Event(u"Trigger.Field.Activate", Counting(u"FieldRuns")));
    hud.eventScripts = {LongEmptyScript(), Stored(Counting(u"MapEventRuns"))};  // the cancel event
    Spawn bell;
    bell.name = u"Bell";
    bell.displayName = u"Bell";
    bell.interval = 16;  // one spawn a tick, of no character
    bell.scripts[kEverySpawn] = SampleCompiledScript(Counting(u"SpawnRuns"));
    hud.body.spawns = {bell};
  };
  changes.moreEvents = {DoubleEvent(), CountEvent()};
  PackageWriter writer = SampleGamePackage(changes);
  // In the editor's order of names, after the guard's "0.kat".
  auto& entries = writer.Entries();
  const auto after = std::find_if(entries.begin(), entries.end(),
                                  [](const PackageFixtureEntry& entry) { return entry.name > "1.kat"; });
  const std::ptrdiff_t place = after - entries.begin();
  writer.AddCompressed("1.kat", CaptainTemplateBytes());
  std::rotate(entries.begin() + place, entries.end() - 1, entries.end());
  return writer;
}

ByteList HeldScriptsUserControls() {
  return ControlsFileBytes(kHeldScriptsControlsStamp, {JumpControl({kKeyA, kKeyZ, 0, 0})});
}

}  // namespace kiv::test
