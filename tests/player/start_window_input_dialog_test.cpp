// From the start window's "Input Options" through the input-set dialog and
// the binding capture, in real offscreen windows, to "controls.dat" written
// and the start window back with the new binding.
#include <SDL.h>
#include <gtest/gtest.h>

#include "dialogs/controls_file.h"
#include "dialogs/dialog_devices.h"
#include "dialogs/input_button_form.h"
#include "dialogs/input_form.h"
#include "media/controls_table.h"
#include "platform/os/clock.h"
#include "player/start_window_fixture.h"
#include "state/controls_block.h"
#include "support/form_driver.h"
#include "support/sample_game.h"

namespace kiv {
namespace {

using test::StartWindowTest;

// The start window of the sample game in a real offscreen window, with the
// user's own bindings from an earlier visit: Jump on Space for player 1.
class InputOptionsTest : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    ui::SetWindowlessForms(false);
    // The real devices and audio; the voice stays the fixture's recorder, as
    // the speech engine cannot be stopped a second time in one process.
    const StartWindowDevices recorders = startWindowDevices;
    startWindowDevices.Reset();
    startWindowDevices.SpeechCreateVoice = recorders.SpeechCreateVoice;
    startWindowDevices.SpeechGetVoiceCount = recorders.SpeechGetVoiceCount;
    startWindowDevices.SpeechSelectVoice = recorders.SpeechSelectVoice;
    startWindowDevices.SpeechSetRate = recorders.SpeechSetRate;
    startWindowDevices.SpeechSetVolume = recorders.SpeechSetVolume;
    startWindowDevices.SpeechSpeak = recorders.SpeechSpeak;
    startWindowDevices.SpeechRelease = recorders.SpeechRelease;
    dialogDevices.Reset();
    startWindowDevices.StartGame = [this](const std::string& path) {
      calls_.push_back("StartGame [" + path + "]");
    };
    const std::string path = dir_.File("games/Sample/DATA.kRC");
    std::filesystem::create_directories(dir_.File("games/Sample"));
    test::SampleGamePackage().WriteTo(path);
    ASSERT_TRUE(frmStart.Initialize(path));
    frmStart.Show();
    ASSERT_TRUE(frmStart.IsLoaded());
    controls.assign(2, Control{});
    controls[0].name = controls[0].displayName = u"Jump";
    controls[1].name = controls[1].displayName = u"Fire";
    controls[0].slots[0].bindings = {{2, 57}};
    SaveControlsFile(kControlsFileName);
    frmStart.Unload();
    frmStart.Show();
    ASSERT_EQ(controls.size(), 2u);
  }
  void TearDown() override {
    ui::SetModalLoopHook(nullptr);
    if (frmInput.IsLoaded()) frmInput.Unload();
    ShutdownDevices();
    StartWindowTest::TearDown();
  }
  ByteList ControlsDat() const { return test::ReadTestFile(JoinPath(GetUserGameFolder(), kControlsFileName)); }

  // "Input Options", then "+" of player 2 in the first row, holding A in the capture window.
  void AddKeyAForPlayerTwo() {
    test::Click(frmStart, "buttonAction", 5);
    ASSERT_FALSE(frmStart.IsLoaded());
    ASSERT_TRUE(frmInput.IsLoaded());
    ASSERT_NE(frmInput.WindowHandle(), nullptr);
    bool captured = false;
    ui::SetModalLoopHook([&](ui::Form& modal) {
      if (captured) return;
      captured = true;
      ASSERT_EQ(&modal, &frmInputButton);
      ui::DoEvents();
      test::PushKey(frmInputButton, SDL_SCANCODE_A, true);
      ui::DoEvents();
      clock.Advance(50);
      ui::DoEvents();
      test::PushKey(frmInputButton, SDL_SCANCODE_A, false);
      test::Click(frmInputButton, "buttonOK");
      if (modal.IsLoaded()) modal.Unload(ui::kUnloadUser);  // a failed step must not leave the pump waiting
    });
    test::Click(frmInput, "buttonInputAdd", 1);
    ui::SetModalLoopHook(nullptr);
    ASSERT_TRUE(captured);
    EXPECT_EQ(frmInput.Controls("listInput").Item(1).list, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(frmInput.Dirty);
  }

  os::FakeClock clock;
  os::ScopedClock useClock{clock};
};

TEST_F(InputOptionsTest, InputOptionsAddAHeldKeyForPlayerTwoAndComeBack) {
  AddKeyAForPlayerTwo();
  test::Click(frmInput, "buttonOK");
  EXPECT_FALSE(frmInput.IsLoaded());
  // The start window is back and has read the file again.
  ASSERT_TRUE(frmStart.IsLoaded());
  EXPECT_TRUE(frmStart.IsVisible());
  ASSERT_EQ(controls.size(), 2u);
  ASSERT_EQ(controls[0].slots[1].bindings.size(), 1u);
  EXPECT_EQ(controls[0].slots[1].bindings[0].mode, 2);
  EXPECT_EQ(controls[0].slots[1].bindings[0].key, 0x1E);
  EXPECT_EQ(controls[0].slots[0].bindings.size(), 1u);
  EXPECT_EQ(ReadControlsKey(ControlsDat()), controlsStamp);
}

TEST_F(InputOptionsTest, AfterCancelTheStartWindowIsBackAndTheNextVisitShowsTheSavedBindings) {
  const ByteList before = ControlsDat();
  AddKeyAForPlayerTwo();
  test::Click(frmInput, "buttonCancel");
  EXPECT_FALSE(frmInput.IsLoaded());
  ASSERT_TRUE(frmStart.IsLoaded());
  EXPECT_TRUE(frmStart.IsVisible());
  EXPECT_EQ(ControlsDat(), before);
  // The start window read the saved bindings again: the cancelled key is in no game, nor in the dialog.
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_TRUE(controls[0].slots[1].bindings.empty());
  test::Click(frmStart, "buttonAction", 5);
  ASSERT_TRUE(frmInput.IsLoaded());
  ui::DoEvents();
  EXPECT_EQ(frmInput.Controls("listInput").Item(0).list, (std::vector<std::string>{"Space"}));
  EXPECT_TRUE(frmInput.Controls("listInput").Item(1).list.empty());
  EXPECT_FALSE(frmInput.Dirty);
}

}  // namespace
}  // namespace kiv
