// The user's own files as the start window and its option dialogs meet them:
// a "SETTINGS.INI" that cannot be written, a damaged "controls.dat".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/option_forms.h"
#include "dialogs/player_settings.h"
#include "dialogs/video_form.h"
#include "media/audio_startup.h"
#include "media/graphics.h"
#include "player/start_window_fixture.h"
#include "state/controls_block.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::StartWindowTest;
using test::WriteTestFile;

// Copies the bytes one for one into a string, so file contents can be compared with expected text
// and searched with find.
std::string Text(const ByteList& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each option dialog is tried twice, once with a directory standing at the settings path and once
// with a read-only file there; either way the write must fail.
TEST_F(StartWindowTest, AnOptionDialogWhoseSettingsCannotBeWrittenSaysSoAndStaysOpen) {
  Start(std::nullopt);
  // Each row gives the start window button index that opens a dialog, the dialog itself, one
  // control to change, and a reader for the in-memory value that OK would otherwise change.
  const struct {
    int button;
    ui::Form* dialog;
    const char* control;  // a check box the user ticks or clears before OK
    std::function<int()> inMemory;
  } dialogs[] = {
      {3, &frmVideo, "listDevice", [] { return graphics.videoDeviceType; }},
      {4, &frmDetail, "checkShade", [] { return static_cast<int>(playerSettings.detailShade); }},
      {6, &frmSound, "checkEnable", [] { return static_cast<int>(soundGlobals.soundEnabled); }},
      {7, &frmVoice, "checkEnable", [] { return static_cast<int>(playerSettings.voiceEnabled); }},
  };
  const std::string readOnlyText = "[Own]\r\nKey=1\r\n";
  for (const bool folderInPlace : {true, false}) {
    for (const auto& d : dialogs) {
      SCOPED_TRACE(d.dialog->caption + (folderInPlace ? " with a folder in place" : " read-only"));
      // remove_all clears what the previous round left at the path, whether a directory or the
      // read-only file.
      fs::remove_all(SettingsIni());
      if (folderInPlace) {
        fs::create_directories(SettingsIni());
      } else {
        WriteTestFile(SettingsIni(), readOnlyText);
        ASSERT_EQ(chmod(SettingsIni().c_str(), 0444), 0);
      }
      ASSERT_TRUE(frmStart.IsLoaded());
      frmStart.buttonAction_Click(d.button);
      ASSERT_TRUE(d.dialog->IsLoaded());
      // Taken before the control changes, so the checks after OK and Cancel can show the failed
      // save left memory as it was.
      const int before = d.inMemory();
      ui::ControlArrayOf& controls = d.dialog->Controls(d.control);
      ui::Control& control = controls.Item(0);
      // The video dialog's device control is a drop-down and gets a new list index; the others are
      // check boxes, flipped between 0 and 1.
      if (controls.kind == ui::ControlKind::DropDown) {
        control.listIndex = 1;  // "Software Rendering"
      } else {
        control.value = control.value == 0 ? 1 : 0;
      }
      // boxes_ collects each message box as "caption|text"; it is cleared so only the box raised
      // by OK is counted.
      boxes_.clear();
      d.dialog->Control_Click("buttonOK", 0);
      EXPECT_TRUE(d.dialog->IsLoaded());
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], d.dialog->caption + "|The settings could not be saved.\r\nCould not write file \"" +
                               SettingsIni() + "\".");
      EXPECT_EQ(d.inMemory(), before);
      if (folderInPlace) {
        EXPECT_TRUE(fs::is_directory(SettingsIni()));
      } else {
        EXPECT_EQ(Text(ReadTestFile(SettingsIni())), readOnlyText);
      }
      // Cancel leaves everything as it was and brings the start window back.
      d.dialog->Control_Click("buttonCancel", 0);
      EXPECT_FALSE(d.dialog->IsLoaded());
      EXPECT_EQ(d.inMemory(), before);
    }
  }
  // The outer loop runs the read-only round last, so a read-only file is left behind; write
  // permission is given back so the fixture can remove it.
  chmod(SettingsIni().c_str(), 0644);
}

TEST_F(StartWindowTest, ADamagedControlsFileIsLoggedOncePerRun) {
  Start(std::nullopt);
  const std::int32_t stamp = controlsStamp;
  // Seven bytes, all 0xEE, whose first four are then overwritten with the stamp the program holds,
  // so the file opens with the expected stamp and only its body is damaged.
  ByteList damaged(4 + 3, 0xEE);
  // Byte k takes bits 8k to 8k + 7, least significant first; a stamp of 0x01020304 is written as
  // 04 03 02 01.
  for (int k = 0; k < 4; ++k) damaged[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(stamp >> (8 * k));
  WriteTestFile(UserFolder() + "/controls.dat", damaged);
  // Six unload and show cycles give the start window repeated loads while the file stays damaged;
  // the log must still name it once.
  for (int load = 0; load < 6; ++load) {
    frmStart.Unload();
    frmStart.Show();
    ASSERT_TRUE(frmStart.IsLoaded());
  }
  const std::string log = Text(ReadTestFile(UserFolder() + "/ERROR.LOG"));
  std::size_t lines = 0;
  // Counts every occurrence of "controls.dat", searching again from one character past each hit so
  // overlapping finds are not missed.
  for (std::size_t at = log.find("controls.dat"); at != std::string::npos; at = log.find("controls.dat", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << log;
}

}  // namespace
}  // namespace kiv
