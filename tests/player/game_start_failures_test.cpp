// Games that cannot start, begun from the start window's menu and its load
// dialog: a device that cannot be made, and a save that cannot be read. Each
// shows one box, then the start window is back and the next game plays.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ini.h"
#include "player/load_dialog.h"
#include "player/start_game_fixture.h"
#include "state/save_game.h"

namespace kiv::test {
namespace {

class GameStartFailureTest : public StartGameTest {
 protected:
  void SetUp() override {
    StartGameTest::SetUp();
    startWindowDevices.StartGame = [](const std::string& savePath) { frmMain.Start(savePath); };
    startWindowHooks.ShowLoadDialog = [] { frmStartLoad.Show(); };
  }
  void TearDown() override {
    if (frmStartLoad.IsLoaded()) frmStartLoad.Unload();
    StartGameTest::TearDown();
  }

  void WriteScreenSettings(int windowed, int width, int height) {
    IniWriteString(SettingsIni(), "Render", "Windowed", std::to_string(windowed));
    IniWriteString(SettingsIni(), "Render", "Width", std::to_string(width));
    IniWriteString(SettingsIni(), "Render", "Height", std::to_string(height));
  }
  // The user leaves the start window for the load dialog and closes it: the
  // start window comes back and reads the screen settings again.
  void ReturnToTheStartWindow() {
    if (!frmStart.IsLoaded()) frmStart.Show();
    frmStart.buttonAction_Click(1);
    ASSERT_TRUE(frmStartLoad.IsLoaded());
    frmStartLoad.Unload(ui::kUnloadUser);
    ASSERT_TRUE(frmStart.IsLoaded());
  }
  // Plays from the menu's "Start New Game" or from load-dialog slot `slot`.
  void Play(int slot = -1) {
    ticks = 0;
    boxes_.clear();
    os::ScopedClock scope(clock);
    if (slot < 0) {
      frmStart.buttonAction_Click(0);
    } else {
      frmStart.buttonAction_Click(1);
      ASSERT_TRUE(frmStartLoad.IsLoaded());
      frmStartLoad.buttonSlot_Click(slot);
    }
  }
  void ExpectBackAtTheStartWindow() {
    EXPECT_FALSE(frmMain.IsLoaded());
    EXPECT_TRUE(frmStart.IsLoaded());
    EXPECT_TRUE(frmStart.IsVisible());
    const auto fixed = FixedLines();
    ASSERT_GE(fixed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(fixed.end() - 3, fixed.end()),
              (std::vector<std::string>{"Unloading.", "Unloading window finally.", "Closing log."}));
  }
  std::string SlotFile(int n) const { return UserFolder() + "/SAVE" + std::to_string(n) + ".kSV"; }
  static std::string Title(const std::string& box) { return box.substr(0, box.find('|')); }
};

// A screen size larger than the display plays in a fitted window
// (oversized_game_window_test.cpp); a device that cannot be made stops the start.
TEST_F(GameStartFailureTest, ADeviceThatCannotBeMadeShowsABoxAndTheNextGamePlays) {
  WriteScreenSettings(-1, 640, 480);
  GraphicsSetDeviceType(9);  // no adapter offers such a device
  ReturnToTheStartWindow();
  Play();
  EXPECT_EQ(ticks, 0);
  ASSERT_EQ(boxes_.size(), 1u) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(Title(boxes_[0]), "Direct3D 8 Device Error") << boxes_[0];
  ExpectBackAtTheStartWindow();

  GraphicsSetDeviceType(static_cast<std::int32_t>(gfx::kDevTypeHal));
  ReturnToTheStartWindow();
  Play();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ExpectBackAtTheStartWindow();
}

// The save with its uncompressed stream cut to its first `kept` bytes, packed
// as the player writes it: the file reads, but its contents end too soon.
ByteList CutSave(const ByteList& save, std::size_t kept) {
  std::int32_t length = 0;
  std::memcpy(&length, save.data(), 4);
  ByteList stream(static_cast<std::size_t>(length));
  uLongf streamLength = stream.size();
  EXPECT_EQ(uncompress(stream.data(), &streamLength, save.data() + 4, save.size() - 4), Z_OK);
  stream.resize(std::min<std::size_t>(kept, streamLength));
  ByteList packed(4 + compressBound(stream.size()));
  uLongf packedLength = packed.size() - 4;
  EXPECT_EQ(compress2(packed.data() + 4, &packedLength, stream.data(), stream.size(), 9), Z_OK);
  packed.resize(4 + packedLength);
  const auto cutLength = static_cast<std::int32_t>(stream.size());
  std::memcpy(packed.data(), &cutLength, 4);
  return packed;
}

TEST_F(GameStartFailureTest, ASaveThatCannotBeLoadedFromTheLoadDialogIsNamedInABoxWithItsCause) {
  // A real save of the sample game, made on its second tick.
  frmStart.Show();
  const std::string slot = SlotFile(1);
  playerHooks.WorldUpdate = [this, &slot] {
    if (shell.loadingTick) return;
    if (++ticks == 2) SaveGame(slot);
    if (ticks == 3) shell.quitRequest = true;
  };
  Play();
  ASSERT_EQ(ticks, 3);
  const ByteList good = ReadTestFile(slot);
  ASSERT_GT(good.size(), 8u);

  const struct {
    const char* name;
    ByteList bytes;
  } cases[] = {
      {"not a save at all", ByteList{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}},
      {"contents cut short", CutSave(good, 600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(slot, c.bytes);
    Play(1);
    EXPECT_EQ(ticks, 0);
    ASSERT_EQ(boxes_.size(), 1u) << ::testing::PrintToString(boxes_);
    EXPECT_EQ(Title(boxes_[0]), "Load Game Error");
    EXPECT_NE(boxes_[0].find("Could not load the saved game \"" + slot + "\"."), std::string::npos) << boxes_[0];
    // The cause follows with its number and message, as the log has it.
    const std::size_t cause = boxes_[0].find("\nError ");
    ASSERT_NE(cause, std::string::npos) << boxes_[0];
    EXPECT_GT(boxes_[0].size(), boxes_[0].find(": ", cause) + 2) << boxes_[0];
    ExpectBackAtTheStartWindow();
  }

  WriteTestFile(slot, good);
  Play(1);
  EXPECT_GE(ticks, 1);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ExpectBackAtTheStartWindow();
}

}  // namespace
}  // namespace kiv::test
