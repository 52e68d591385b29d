/*
 * Tests the video options form by setting the fixture's adapter names, device-type query results,
 * mode list and stored settings, then calling Show and reading the form's controls by name. Each
 * Show fills the adapter, device and display-mode lists and selects the stored entries. Loops that
 * call Show again Unload first, and TearDown unloads whatever is still loaded. Handlers are called
 * directly after control values are set. Results are read from the settings text, the graphics and
 * player settings, the message boxes and the fixture's call list.
 */
#include "dialogs/video_form.h"

#include <gtest/gtest.h>

#include "dialogs/dialogs_fixture.h"

namespace kiv {
namespace {

using test::DialogsTest;

class VideoTest : public DialogsTest {
 protected:
  // A test may end with the form open, or already closed by a successful OK or a failed Show.
  // Either way it is gone before the base teardown runs.
  void TearDown() override {
    if (frmVideo.IsLoaded()) frmVideo.Unload();
    DialogsTest::TearDown();
  }
  // Controls(name) returns a control array; a single named control sits at index 0.
  ui::Control& Item(const char* name) { return frmVideo.Controls(name).Item(0); }
  // Both window-size boxes share one array: index 0 holds the width and index 1 the height, as the
  // 1000 and 700 texts below show.
  ui::Control& Size(int i) { return frmVideo.Controls("txtboxSize")[static_cast<std::size_t>(i)]; }
};

TEST_F(VideoTest, ModeTextsListsAndTheirItemValues) {
  // Format 22 prints as 32bit and 23 as 16bit, and a zero refresh still prints as 0Hz.
  EXPECT_EQ(VideoModeText(800, 600, 60, 22), "800x600x60Hz 32bit ID:22");
  EXPECT_EQ(VideoModeText(1024, 768, 0, 23), "1024x768x0Hz 16bit ID:23");
  // The first name is 14 bytes with a NUL inside, and the list shows it cut at that NUL as
  // Primary. The 600-character name is cut to 512 characters.
  adapters = {std::string("Primary\0hidden", 14), std::string(600, 'A')};
  frmVideo.Show();
  EXPECT_EQ(frmVideo.caption, "Video Options");
  EXPECT_EQ(Item("listAdapter").list, (std::vector<std::string>{"Primary", std::string(512, 'A')}));
  EXPECT_EQ(Item("listDevice").list,
            (std::vector<std::string>{"Hardware Accelerated Rendering", "Software Rendering"}));
  // Item data holds the device type rather than the position: 1 for hardware and 2 for software,
  // later written as Device=.
  EXPECT_EQ(Item("listDevice").itemData, (std::vector<std::int32_t>{1, 2}));
  // In enumeration order, only wider than 639 and taller than 479.
  EXPECT_EQ(Item("listDisplayMode").list,
            (std::vector<std::string>{"640x480x60Hz 32bit ID:22", "800x600x60Hz 32bit ID:22",
                                      "800x600x75Hz 32bit ID:22", "1024x768x60Hz 32bit ID:22",
                                      "800x600x60Hz 16bit ID:23"}));
}

TEST_F(VideoTest, OnlyTheDeviceTypesWhoseQuerySucceeds) {
  const struct {
    bool hardware, software;
    std::vector<std::int32_t> values;
  } cases[] = {{true, false, {1}}, {false, true, {2}}, {false, false, {}}};
  for (const auto& c : cases) {
    hardware = c.hardware, software = c.software;
    frmVideo.Show();
    EXPECT_EQ(Item("listDevice").itemData, c.values);
    // With no device type available the list keeps no selection, -1.
    EXPECT_EQ(Item("listDevice").listIndex, c.values.empty() ? -1 : 0);
    frmVideo.Unload();
  }
}

// Against the mode list of the first test: 800x600 at 75Hz with format 22 matches entry 2's text
// exactly. 1024x768 at 85Hz has no text match, so size and format pick entry 3. 800x600 with
// format 23 passes over the two 32bit entries to entry 4. 1280x1024 matches nothing, so entry 0 is
// taken.
TEST_F(VideoTest, TheStoredModeIsSelectedByTextThenBySizeAndFormatThenFirst) {
  const struct {
    const char* name;
    std::int32_t width, height, refresh, format;
    std::int32_t selected;
  } cases[] = {
      {"exact text", 800, 600, 75, 22, 2},
      {"other refresh rate", 1024, 768, 85, 22, 3},
      {"same size, format decides", 800, 600, 85, 23, 4},
      {"size no longer offered", 1280, 1024, 60, 22, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These stored values are what Show matches against, so they are set before each Show.
    graphics.videoWidth = c.width, graphics.videoHeight = c.height;
    graphics.videoRefresh = c.refresh, graphics.videoFormat = c.format;
    frmVideo.Show();
    EXPECT_EQ(Item("listDisplayMode").listIndex, c.selected);
    frmVideo.Unload();
  }
}

TEST_F(VideoTest, StoredAdapterAndDeviceAndTheWindowedState) {
  adapters = {"First", "Second"};
  playerSettings.adapterIndex = 1;
  playerSettings.deviceIndex = 2;
  graphics.videoWindowed = true;
  graphics.videoWidth = 1000, graphics.videoHeight = 700;
  frmVideo.Show();
  EXPECT_EQ(Item("listAdapter").listIndex, 1);
  // Modes are enumerated for the stored adapter, and that is the first recorded call.
  EXPECT_EQ(calls.front(), "EnumDisplayModes 1");
  // The stored device index is a device type: type 2 is the second list entry.
  EXPECT_EQ(Item("listDevice").listIndex, 1);
  EXPECT_EQ(Item("checkWindow").value, 1);
  EXPECT_FALSE(Item("listDisplayMode").visible);
  EXPECT_TRUE(Size(0).visible && Size(1).visible);
  EXPECT_EQ(Size(0).text, "1000");
  EXPECT_EQ(Size(1).text, "700");
  // Toggling shows the mode list instead.
  Item("checkWindow").value = 0;
  // The handler reads the value set just above, as after a user's click.
  frmVideo.checkWindow_Click();
  EXPECT_TRUE(Item("listDisplayMode").visible);
  EXPECT_FALSE(Size(0).visible || Size(1).visible);
  frmVideo.Unload();

  // Beyond the lists: entry 0.
  playerSettings.adapterIndex = 5;
  // Stored indexes past the ends of the lists fall back to entry 0 in both lists.
  playerSettings.deviceIndex = 7;
  frmVideo.Show();
  EXPECT_EQ(Item("listAdapter").listIndex, 0);
  EXPECT_EQ(Item("listDevice").listIndex, 0);
}

TEST_F(VideoTest, PackageLocksNarrowTheChoices) {
  playerSettings.resolutionChangeAllowed = false;
  playerSettings.fullscreenChangeAllowed = false;
  playerSettings.designWidth = 800, playerSettings.designHeight = 600;
  graphics.videoWindowed = true;
  frmVideo.Show();
  // Without resolution changes, only modes of the design size 800x600 are listed, in enumeration
  // order.
  EXPECT_EQ(Item("listDisplayMode").list,
            (std::vector<std::string>{"800x600x60Hz 32bit ID:22", "800x600x75Hz 32bit ID:22",
                                      "800x600x60Hz 16bit ID:23"}));
  EXPECT_FALSE(Size(0).enabled || Size(1).enabled);
  EXPECT_FALSE(Item("checkWindow").enabled);
  EXPECT_EQ(Item("checkWindow").value, 1);  // the stored value stays
}

TEST_F(VideoTest, OkWritesTheRenderKeysInOrder) {
  // The file already holds Format and a key the form does not know. The OK rewrites Format in
  // place, keeps Mine, and appends the other keys in a fixed order.
  WriteSettings("[Render]\r\nFormat=23\r\nMine=yes\r\n");
  // A fullscreen OK replaces these stored values with the chosen mode's values: format 22 and
  // 60Hz.
  graphics.videoFormat = 23, graphics.videoRefresh = 85;
  frmVideo.Show();
  Item("listDisplayMode").listIndex = 3;  // 1024x768x60Hz 32bit ID:22
  // Entry 1 carries device type 2, which is written as Device=2 and stored as the device index.
  Item("listDevice").listIndex = 1;
  frmVideo.buttonOK_Click();
  EXPECT_FALSE(frmVideo.IsLoaded());
  EXPECT_EQ(SettingsText(),
            "[Render]\r\nFormat=22\r\nMine=yes\r\nAdapter=0\r\nDevice=2\r\nWidth=1024\r\nHeight=768\r\n"
            "Refresh=60\r\nWindowed=0\r\n");
  EXPECT_EQ(graphics.videoWidth, 1024);
  EXPECT_EQ(graphics.videoRefresh, 60);
  EXPECT_EQ(graphics.videoDeviceType, 2);
  EXPECT_EQ(playerSettings.deviceIndex, 2);
  EXPECT_FALSE(graphics.videoWindowed);
  EXPECT_EQ(calls.back(), "ShowStartWindow");
}

TEST_F(VideoTest, AWindowedOkKeepsFormatAndRefresh) {
  graphics.videoFormat = 23, graphics.videoRefresh = 75;
  frmVideo.Show();
  Item("checkWindow").value = 1;
  frmVideo.checkWindow_Click();
  Size(0).text = "1280";
  // Blanks around a number are accepted: " 720 " is written as 720.
  Size(1).text = " 720 ";
  frmVideo.buttonOK_Click();
  // With no file to start from, every key is appended. A windowed OK keeps the stored format and
  // refresh and writes true as -1.
  EXPECT_EQ(SettingsText(),
            "[Render]\r\nAdapter=0\r\nDevice=1\r\nWidth=1280\r\nHeight=720\r\nFormat=23\r\nRefresh=75\r\n"
            "Windowed=-1\r\n");
  EXPECT_TRUE(graphics.videoWindowed);
}

// Each failure shows exactly one message box naming the field at fault, leaves the form loaded and
// creates no settings file. Width and height must be whole numbers from 1 to the largest window,
// so zero, negatives, fractions and values one past the display all fail.
TEST_F(VideoTest, AnOkThatCannotBeHadKeepsTheDialogOpenAndWritesNothing) {
  const struct {
    const char* name;
    const char* width;
    const char* height;
    bool windowed;
    bool noModes;
    bool noDevices;
    const char* field;
  } cases[] = {
      {"width not a number", "wide", "600", true, false, false, "Window : the width"},
      {"height zero", "800", "0", true, false, false, "Window : the height"},
      {"negative width", "-800", "600", true, false, false, "Window : the width"},
      {"fraction", "800.5", "600", true, false, false, "Window : the width"},
      {"no mode", "", "", false, true, false, "Display :"},
      {"no device", "800", "600", true, false, true, "Device :"},
      {"wider than the display", "1921", "600", true, false, false, "Window : the width"},
      {"taller than the display", "800", "1201", true, false, false, "Window : the height"},
      {"the largest whole number", "2147483647", "600", true, false, false, "Window : the width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the boxes first makes the count of one cover only this OK.
    boxes.clear();
    // With no modes, the fullscreen choice cannot be made.
    if (c.noModes) modes.clear();
    // When both device-type queries fail, the device list is empty.
    hardware = software = !c.noDevices;
    frmVideo.Show();
    // Only the value is set and no click handler runs, so the OK goes by the checkbox value
    // itself.
    Item("checkWindow").value = c.windowed ? 1 : 0;
    Size(0).text = c.width;
    Size(1).text = c.height;
    frmVideo.buttonOK_Click();
    EXPECT_TRUE(frmVideo.IsLoaded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.field), std::string::npos) << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(SettingsIniPath()));
    frmVideo.Unload();
  }
}

TEST_F(VideoTest, AWindowUpToTheLargestOfTheChosenAdapterAndDeviceIsAccepted) {
  adapters = {"First", "Second"};
  largestWindow = {1600, 900};
  graphics.videoWindowed = true;
  frmVideo.Show();
  Item("listAdapter").listIndex = 1;
  frmVideo.listAdapter_Click();
  Item("listDevice").listIndex = 1;
  Size(0).text = "1601";
  Size(1).text = "900";
  frmVideo.buttonOK_Click();
  // The largest window is queried at OK time with the chosen adapter index 1 and device type 2,
  // which is device entry 1.
  EXPECT_EQ(calls.back(), "LargestWindow 1 2");
  ASSERT_EQ(boxes.size(), 1u);
  // Message boxes are recorded as caption and text joined by a bar. The text quotes the queried
  // 1600 as the upper bound.
  EXPECT_EQ(boxes[0],
            "Video Options|Window : the width must be a whole number from 1 to 1600, the largest window this "
            "display and device can show.");
  Size(0).text = "1600";
  frmVideo.buttonOK_Click();
  EXPECT_FALSE(frmVideo.IsLoaded());
  EXPECT_EQ(graphics.videoWidth, 1600);
  EXPECT_EQ(graphics.videoHeight, 900);
}

TEST_F(VideoTest, NoAdapterShowsTheMessageAndCloses) {
  adapters.clear();
  frmVideo.Show();
  EXPECT_FALSE(frmVideo.IsLoaded());
  EXPECT_EQ(boxes,
            (std::vector<std::string>{
                "DirectX 8 : Direct3D 8 General Error|DirectX 8 : Direct3D 8 wasn't able to detect any "
                "display adapters.  You probably don't have the latest drivers for your video card.  Could "
                "you please try to download them.  We do not offer any support on this subject at this "
                "time."}));
  // ShowStartWindow is the only call recorded, so Show stops before any mode enumeration.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowStartWindow"}));
}

TEST_F(VideoTest, TheTitleIsSpokenWithTheVoiceOn) {
  playerSettings.voiceEnabled = true;
  frmVideo.Show();
  // The caption is spoken, with the argument 3 as recorded in the call list.
  EXPECT_EQ(calls.back(), "Speak Video Options 3");
}

}  // namespace
}  // namespace kiv
