#pragma once
// The running sample game with an object of every kind a script can name,
// and the calls, ticks, frames and saves the sweeps over the fixed
// identifiers make on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"
#include "media/device_startup.h"
#include "media/graphics.h"
#include "player/game_window.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "render/draw_helpers.h"
#include "render/frame_drawing.h"
#include "script/call_frame.h"
#include "script/script_actor_resolvers.h"
#include "script/script_dispatch.h"
#include "script/script_lookups.h"
#include "script/script_map_resolvers.h"
#include "script/script_object_resolvers.h"
#include "script/script_party_resolvers.h"
#include "state/save_game_fixture.h"
#include "support/identifier_sweep.h"

namespace kiv::test {

// An object a script can name, found the way the script's constructor finds it.
struct SweptObject {
  const char* label;
  std::function<ScriptValue()> resolve;
};

inline ScriptValue AsCameraView(ScriptValue field) {
  field.kind = kObjectCameraView;
  return field;
}

inline ScriptValue Plain(std::int32_t kind, std::int32_t index) { return ScriptValue{kind, Variant::Long(index), 0}; }

inline const std::vector<SweptObject>& SweptObjects() {
  static const std::vector<SweptObject> objects = {
      {"NoObject", [] { return ScriptValue(); }},
      {"Actor", [] { return ScriptResolveActor(u"Hero", -1, true, false); }},
      {"Character", [] { return ScriptResolveCharacter(u"Watch", -1, true, false); }},
      {"Vehicle", [] { return ScriptResolveVehicle(u"Cart", -1, true); }},
      {"Turret", [] { return ScriptResolveTurret(u"Cannon", -1, true); }},
      {"DynamicActor", [] { return ScriptResolveDynamicObject(u"Crate", true); }},
      {"DynamicField", [] { return ScriptResolveDynamicObject(u"|Hud:Badge", true); }},
      {"Team", [] { return ScriptResolveTeamMembers(u"Heroes", true); }},
      {"PartyMember", [] { return ScriptResolvePartyMember(u"Hero", 0, true); }},
      {"Player", [] { return Plain(kObjectPlayer, 0); }},
      {"Map", [] { return ScriptResolveMap(u"Town", true, true, false); }},
      {"OtherMap", [] { return ScriptResolveMap(u"Cellar", true, true, false); }},
      {"Interface", [] { return ScriptResolveInterface(u"Hud", true); }},
      {"TextField", [] { return ScriptResolveField(u"Score", -1, true); }},
      {"ViewField", [] { return ScriptResolveField(u"World", -1, true); }},
      {"CameraView", [] { return AsCameraView(ScriptResolveField(u"World", -1, true)); }},
      {"Door", [] { return ScriptResolveDoor(u"Cellar door", true); }},
      {"Light", [] { return ScriptResolveLight(u"Lamp", true); }},
      {"Zone", [] { return ScriptResolveZone(u"Market", true); }},
      {"Spawn", [] { return ScriptResolveTurretSpawn(u"Nest", true); }},
      {"Speaker", [] { return ScriptResolveSpeaker(u"Bell", true); }},
      {"Item", [] { return ScriptLookupItem(u"Coin", true, false); }},
      {"Effect", [] { return Plain(kObjectEffect, 0); }},
      {"Sprite", [] { return ScriptLookupSprite(u"Villager", -1, true, false); }},
      {"Font", [] { return ScriptLookupFont(u"Plain", true); }},
      {"EquipmentArea", [] { return ScriptLookupEquipmentArea(u"Hands", true); }},
      {"Statistic", [] { return ScriptResolveStatistic(u"HP", true); }},
      {"InputSet", [] { return Plain(kObjectInputSet, 0); }},
  };
  return objects;
}

class ObjectSweepTest : public SaveGameTest {
 protected:
  void SetUp() override {
    // Saves, settings and controls the commands write land in a folder of the test's own.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, userFolder_.Path().c_str(), 1);
    }
    SaveGameTest::SetUp();
    // Frames are drawn on the offscreen device, at the size of a small window.
    graphics.Reset();
    ASSERT_EQ(GraphicsCreateDirectX(), 0);
    ASSERT_EQ(GraphicsCreateDirect3D(), 0);
    window_ = std::make_unique<gfx::Window>("sweep", kWidth, kHeight, false, false);
    ASSERT_EQ(GraphicsCreateDevice(window_.get(), kWidth, kHeight, 0, 0, 1, 0), 0);
    graphics.videoWidth = kWidth;
    graphics.videoHeight = kHeight;
  }
  void TearDown() override {
    while (scriptEngine.callTop >= 0) PopCallFrame();
    graphics.Reset();
    window_.reset();
    SaveGameTest::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  // The sample game as a new game starts, with an object of every kind: the
  // fixture's additions, a vehicle, a turret, a dynamic object, the party
  // placed on the Town and the HUD loaded.
  void StartWorld() {
    Clear();
    StartSampleGame();
    AddObjectsOfEveryKind();
    Map& town = gameData.maps[MapNamed(u"Town")];
    // Scripts name characters, vehicles, turrets and dynamic objects by the
    // actor's name after its kind's prefix.
    Actor watch = town.actors.at(1);
    watch.name = u"Character Watch", watch.x = 260;
    Actor cart = town.actors.at(1);
    cart.name = u"Vehicle Cart", cart.vehicle = 1, cart.x = 300;
    Actor cannon = town.actors.at(1);
    cannon.name = u"Turret Cannon", cannon.turret = 1, cannon.x = 340;
    Actor crate = town.actors.at(1);
    crate.name = u"Dynamic Object Crate", crate.x = 380;
    for (Actor& actor : town.actors) actor.team = 0, actor.teamId = projectState.teams.at(0).id;
    for (Actor* added : {&watch, &cart, &cannon, &crate}) town.actors.push_back(*added);
    ++starts_;
    // An interface keeps its dynamic objects among its fields.
    InFrame([] {
      const std::int32_t hud = ScriptResolveInterface(u"Hud", true).value.AsLong();
      std::vector<Field>& fields = gameData.maps[hud].fields;
      Field badge = fields.at(0);
      badge.name = u"Dynamic Object Badge";
      fields.push_back(badge);
      return ScriptValue();
    });
    NewGame();
    ResetShell();
  }

  // Runs fn from a script of the Town, as the object's constructor runs.
  ScriptValue InFrame(const std::function<ScriptValue()>& fn) {
    CallFrame frame;
    frame.ownerMap = MapNamed(u"Town");
    PushCallFrame(frame, kiv::Script());
    ScriptValue found;
    try {
      found = fn();
    } catch (...) {
      while (scriptEngine.callTop >= 0) PopCallFrame();
      throw;
    }
    while (scriptEngine.callTop >= 0) PopCallFrame();
    return found;
  }

  // The object again, or nothing once a command took it away.
  std::optional<ScriptValue> Resolve(const SweptObject& object) {
    try {
      const ScriptValue found = InFrame(object.resolve);
      // The first entry calls on no object: the internal commands in a running game.
      const bool noObject = &object == &SweptObjects().front();
      if (!noObject && !IsObjectReference(found)) return std::nullopt;
      return found;
    } catch (const KivError&) {
      return std::nullopt;
    }
  }

  static void ResetShell() {
    shell.quitRequest = false;
    shell.pendingRestart = false;
    shell.pendingSlotLoad = -1;
    scriptEngine.pendingDuration = 0;
  }

  // One call of the identifier on the object as the interpreter makes it.
  void CallOn(const SweptObject& object, ScriptValue reference, std::int32_t code, const SweepArguments& arguments,
              std::int16_t mode) {
    CallFrame frame;
    frame.ownerMap = MapNamed(u"Town");
    PushCallFrame(frame, kiv::Script());
    CallFrame& top = TopFrame();
    for (const Variant& argument : arguments.values) top.valueStack.push_back(ScriptValue{kValuePlain, argument, 0});
    top.valueStack.emplace_back();
    top.stackBase = 0;
    top.valueStackTop = static_cast<std::int32_t>(arguments.values.size()) - 1;
    ScriptValue result;
    const std::int32_t upper = top.valueStackTop;
    try {
      ScriptCallCommand(code, reference, upper, result, mode, arguments.assigned, true);
      ++ended_;
    } catch (const KivError& error) {
      ++raised_;
      EXPECT_TRUE(SweepAcceptedError(code, error)) << object.label << " " << code << " " << FixedIdentifierName(code)
                                              << " " << arguments.label
                                              << (mode == kModeRead ? " read" : " assigned") << " raised "
                                              << error.Number() << " " << error.what();
    } catch (const std::exception& other) {
      ADD_FAILURE() << object.label << " " << code << " " << FixedIdentifierName(code) << " let out "
                    << other.what();
    }
    while (scriptEngine.callTop >= 0) PopCallFrame();
    ResetShell();
  }

  // One world tick of 16 ms, and every 25 codes a frame drawn and a save
  // loaded again and saved once more. False when the world is not fit to go on with.
  bool TickAndMaybeSave(const SweptObject& object, std::int32_t code) {
    const std::string where = std::string(object.label) + " after " + std::to_string(code) + " " +
                              std::string(FixedIdentifierName(code));
    if (!TickWorld(where)) return false;
    if (code % 25 != 0 && code != kFixedIdentifierCount) return true;
    return DrawSaveAndLoad(where);
  }

  // One world tick of 16 ms; false (and a failure) when it ends in an error,
  // which would end the game.
  bool TickWorld(const std::string& where) {
    shell.frameElapsed = 16;
    shell.worldStepTime = 16;
    try {
      playerHooks.WorldUpdate();
    } catch (const KivError& error) {
      ADD_FAILURE() << where << ": the world's tick ended in error " << error.Number() << " " << error.what();
      ResetShell();
      return false;
    }
    ResetShell();
    return true;
  }

  // A frame and a pick image of what the commands left, then a save that
  // must load and, loaded, save byte for byte as before.
  bool DrawSaveAndLoad(const std::string& where) {
    try {
      DrawFrame();
      pickPass = 1;
      DrawFrame();
      pickPass = 0;
    } catch (const KivError& error) {
      pickPass = 0;
      ADD_FAILURE() << where << ": the frame ended in error " << error.Number() << " " << error.what();
      return false;
    }
    const std::string path = userFolder_.File("sweep.kSV");
    try {
      SaveGame(path);
    } catch (const std::exception& error) {
      ADD_FAILURE() << where << ": the save failed: " << error.what();
      return false;
    }
    ++saves_;
    // The loading screen would tick the world on between the two saves: the
    // load runs as inside a loading tick, which draws no progress.
    shell.loadingTick = true;
    const std::int32_t loaded = LoadGame(path);
    shell.loadingTick = false;
    if (loaded != 0) {
      const std::string log = ReadLog();
      const std::size_t at = log.rfind("Could not load game");
      ADD_FAILURE() << where << ": the save does not load: " << (at == std::string::npos ? log : log.substr(at));
      return false;
    }
    // What was loaded saves as it was saved: nothing is lost on the way.
    // (The count of saves, which each save moves on, is set back first.)
    const std::string again = userFolder_.File("sweep-again.kSV");
    gameState.saveCount -= 1;
    SaveGame(again);
    const ByteList first = StreamOf(path);
    const ByteList second = StreamOf(again);
    std::size_t differs = 0;
    while (differs < first.size() && differs < second.size() && first[differs] == second[differs]) ++differs;
    EXPECT_TRUE(first == second) << where << ": the loaded game saves otherwise, from byte " << differs << " of "
                                 << first.size() << " / " << second.size();
    ResetShell();
    return true;
  }

  std::string ReadLog() const {
    const ByteList bytes = ReadTestFile(dir.File("log.txt"));
    return std::string(bytes.begin(), bytes.end());
  }

  static constexpr int kWidth = 320, kHeight = 240;
  std::unique_ptr<gfx::Window> window_;
  TempDir userFolder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  int starts_ = 0;
  int ended_ = 0;
  int raised_ = 0;
  int saves_ = 0;
};

}  // namespace kiv::test
