// The main loop on a fake clock with injected input: tick measurement, cap and
// game speed, pauses, resizes, Alt+Return, the pointer, slot loads and the
// loop error report.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "core/error.h"
#include "dialogs/settings_file.h"
#include "player/loop_fixture.h"

namespace kiv::test {
namespace {

// Each row's frame is what the clock moves per iteration. The world tick is that frame, capped at
// 1000 / limit milliseconds when the limit is above zero, then multiplied by the speed. So 100 ms
// with limit 30 caps to 33, and 16 ms under limit 60 stays 16 because its cap is 16. At speed 0.5,
// 33 ms gives 16 and 35 ms gives 18, so halves round to even. In every row audio gets twice the
// capped tick before the speed.
TEST_F(LoopTest, TicksAreCappedByTheFrameRateLimitThenScaledByTheGameSpeed) {
  struct Case {
    std::int32_t frame;  // clock milliseconds per iteration
    std::int32_t limit;
    float speed;
    std::int32_t world;  // what the world update sees
    std::int32_t audio;  // twice the capped, unscaled tick
  };
  const Case cases[] = {
      {100, 30, 1.0f, 33, 66},  {100, 0, 1.0f, 100, 200}, {33, 0, 0.5f, 16, 66},
      {35, 0, 0.5f, 18, 70},    {33, 0, 2.0f, 66, 66},    {100, 30, 2.0f, 66, 66},
      {16, 60, 1.0f, 16, 32},
      // Above 1000 frames per second the cap stays one millisecond.
      {16, 2000, 1.0f, 1, 2},   {16, 1001, 1.0f, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " ms, limit " << c.limit << ", speed " << c.speed);
    // The fixture's counters and settings carry over between rows, so each row clears them before
    // its run.
    ticks.clear();
    audioUpdates.clear();
    iteration = 0;
    shell.quitRequest = false;
    storedProjectSettings.frameRateLimit = c.limit;
    gameData.gameSpeed = c.speed;
    // The loop's Sleep(1) is one millisecond of each frame.
    EveryIteration(3, [this, &c] { clock.Advance(static_cast<std::uint32_t>(c.frame - 1)); });
    Run(3);
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{c.world, c.world, c.world}));
    EXPECT_EQ(audioUpdates, (std::vector<std::int32_t>{c.audio, c.audio, c.audio}));
  }
}

// Iteration two moves the tick base 50 ms past the clock, so its measurement is negative. The loop
// sleeps zero, and the world sees 0 for that iteration. The third iteration sees 15 + 1 = 16
// again.
TEST_F(LoopTest, ANegativeTickSleepsZeroAndMeasuresAgain) {
  steps = {[this] { clock.Advance(15); },
           [this] { shell.tickBase = clock.TickCount() + 50; },  // the base lies ahead of the clock
           [this] { clock.Advance(15); }};
  // Counted from here so only the loop's own sleeps are compared.
  const std::uint64_t sleepsBefore = clock.SleepCalls();
  Run(3);
  EXPECT_EQ(ticks, (std::vector<std::int32_t>{16, 0, 16}));
  // One Sleep(1) in each of the four iterations (the last one quits) and one
  // Sleep(0) for the negative measurement.
  EXPECT_EQ(clock.SleepCalls() - sleepsBefore, 5u);
}

// Two iterations each give a tick, and the log holds only the start and end lines, with no loop
// error.
TEST_F(LoopTest, QuitEndsTheLoopWithItsLogLines) {
  EveryIteration(2, [this] { clock.Advance(15); });
  Run(2);
  EXPECT_EQ(ticks.size(), 2u);  // the quit set in the third iteration's events ends it there
  const auto lines = LogLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"Starting game loop.", "Ending game loop."}));
}

// Without a device the loop leaves in its first iteration before any world update, though five
// iterations were allowed.
TEST_F(LoopTest, ALostDeviceEndsTheLoop) {
  loopPlatform.DeviceExists = [] { return false; };
  Run(5);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(iteration, 1u);
}

// The first iteration finds the device needing a reset, resets it and starts over without a tick.
// The second step makes the level good again, so a run of three gives one reset and two ticks.
TEST_F(LoopTest, ADeviceNeedingAResetIsResetAndTheIterationRestarts) {
  steps = {[this] { cooperativeLevel = gfx::kErrDeviceNotReset; }, [this] { cooperativeLevel = gfx::kOk; }};
  Run(3);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(ticks.size(), 2u);
}

// With pausing on, each of the three iterations away pauses audio and skips the world, and the
// first tick back is 10 rather than counting the time away. With pausing off, each away tick is
// 5009 + 1 = 5010.
TEST_F(LoopTest, InTheBackgroundPauseWhenInactiveStopsAudioAndWorldAndTheFirstTickAfterIsShort) {
  struct Case {
    std::int16_t pauseWhenInactive;
    std::vector<std::int32_t> ticks;
    int pauses;
  };
  const Case cases[] = {
      {-1, {10, 10}, 3},                 // three background iterations skipped; back with a short tick
      {0, {10, 5010, 5010, 5010, 10}, 0},  // play goes on in the background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseWhenInactive);
    ticks.clear();
    iteration = 0;
    audioPauses = 0;
    shell.quitRequest = false;
    storedProjectSettings.pauseWhenInactive = c.pauseWhenInactive;
    auto normal = [this] {
      inFront = true;
      clock.Advance(9);
    };
    auto away = [this] {
      inFront = false;
      clock.Advance(5009);
    };
    // One iteration in front, three behind another window, then one in front again.
    steps = {normal, away, away, away, normal};
    Run(5);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(audioPauses, c.pauses);
  }
}

// Full screen with a 0 x 0 video size counts as inactive: both iterations pause audio and run no
// world update.
TEST_F(LoopTest, ABackBufferOfNoSizePausesWithPauseWhenInactive) {
  storedProjectSettings.pauseWhenInactive = -1;
  graphics.videoWindowed = false;
  graphics.videoWidth = 0;
  graphics.videoHeight = 0;
  Run(2);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(audioPauses, 2);
}

// A new client size becomes the video size, with one device reset and one non-forced map refresh.
// A minimised window keeps 640 and still ticks. A zero-area client gets no reset and no tick. An
// unchanged size does nothing extra.
TEST_F(LoopTest, TheWindowSizeIsFollowedButNotWhenMinimisedAndAZeroAreaRestarts) {
  struct Case {
    std::int32_t width, height;
    bool minimised;
    std::int32_t videoWidth;
    int resets;
    std::size_t ticks;
    int refreshes;
  };
  const Case cases[] = {
      {800, 600, false, 800, 1, 1, 1},
      {800, 600, true, 640, 0, 1, 0},
      {0, 480, false, 640, 0, 0, 0},
      {640, 480, false, 640, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.minimised ? " minimised" : ""));
    ticks.clear();
    iteration = 0;
    resets = 0;
    shell.quitRequest = false;
    // Each row starts from 640 x 480, so the first row is a change and the last is not.
    graphics.videoWidth = 640;
    graphics.videoHeight = 480;
    clientWidth = c.width;
    clientHeight = c.height;
    minimised = c.minimised;
    int refreshes = 0;
    playerHooks.RefreshViewedMaps = [&refreshes](bool force) {
      EXPECT_FALSE(force);
      ++refreshes;
    };
    Run(1);
    EXPECT_EQ(graphics.videoWidth, c.videoWidth);
    EXPECT_EQ(resets, c.resets);
    EXPECT_EQ(ticks.size(), c.ticks);
    EXPECT_EQ(refreshes, c.refreshes);
  }
}

// With left Alt and Return held over five iterations, the switch happens once, not again while
// they stay held. Right Alt, or a change that is not allowed, gives no reset.
TEST_F(LoopTest, LeftAltReturnSwitchesOnceWhenHeldAndOnlyWhenAllowed) {
  constexpr std::uint8_t kLeftAlt = 56, kRightAlt = 184, kReturn = 28;
  struct Case {
    bool allowed;
    std::uint8_t alt;
    int switches;
  };
  const Case cases[] = {{true, kLeftAlt, 1}, {false, kLeftAlt, 0}, {true, kRightAlt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowed << " key " << int{c.alt});
    iteration = 0;
    resets = 0;
    shell.quitRequest = false;
    inputDevices.Reset();
    graphics.videoWindowed = false;  // from full screen to a window
    playerSettings.fullscreenChangeAllowed = c.allowed;
    // Both keys held over five iterations.
    EveryIteration(5, [&c] {
      inputDevices.keyboardState[c.alt] = 0x80;
      inputDevices.keyboardState[kReturn] = 0x80;
    });
    Run(5);
    EXPECT_EQ(resets, c.switches);
    EXPECT_EQ(graphics.videoWindowed, c.switches == 1);
    // Going from full screen to a window leaves the present parameters windowed, with a
    // back-buffer width of zero.
    if (c.switches == 1) {
      EXPECT_EQ(graphics.presentParameters.windowed, 1);
      EXPECT_EQ(graphics.presentParameters.swapEffect, 1u);
      EXPECT_EQ(graphics.presentParameters.backBufferWidth, 0u);
    }
  }
}

TEST_F(LoopTest, AltReturnToFullScreenTakesTheSettingsFilesSizeOrThePackagesForASizeBelowOne) {
  ASSERT_EQ(GraphicsCreateDirectX(), 0);
  ASSERT_EQ(GraphicsCreateDirect3D(), 0);
  // This is the package's size. Each settings-file value below one is replaced on its own, so
  // Width=640 with Height=0 gives 640 x 600.
  dataSettings.gameVideoWidth = 800;
  dataSettings.gameVideoHeight = 600;
  // The settings file below is written into this folder, which must exist first.
  std::filesystem::create_directories(GetUserGameFolder());
  const struct {
    const char* size;
    std::int32_t width, height;
  } cases[] = {{"Width=0\r\nHeight=-5", 800, 600}, {"Width=640\r\nHeight=0", 640, 600},
               {"Width=640\r\nHeight=480", 640, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    WriteTestFile(SettingsIniPath(), "[Render]\r\n" + std::string(c.size) + "\r\n");
    iteration = 0;
    resets = 0;
    shell.quitRequest = false;
    inputDevices.Reset();
    graphics.videoWindowed = true;  // from a window to full screen
    // The keys are held in the first iteration only.
    steps = {[] {
      inputDevices.keyboardState[56] = 0x80;
      inputDevices.keyboardState[28] = 0x80;
    }};
    Run(2);
    EXPECT_FALSE(graphics.videoWindowed);
    EXPECT_EQ(graphics.videoWidth, c.width);
    EXPECT_EQ(graphics.videoHeight, c.height);
    EXPECT_EQ(graphics.presentParameters.backBufferWidth, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(graphics.presentParameters.backBufferHeight, static_cast<std::uint32_t>(c.height));
  }
}

TEST_F(LoopTest, AFailedSwitchIsReportedAndUndoneAndAFailedUndoEndsTheLoop) {
  ASSERT_EQ(GraphicsCreateDirectX(), 0);
  ASSERT_EQ(GraphicsCreateDirect3D(), 0);
  graphics.videoWindowed = false;
  steps = {[] {
    inputDevices.keyboardState[56] = 0x80;
    inputDevices.keyboardState[28] = 0x80;
  }};
  resetResults = {false, true};  // to a window fails, back to full screen works
  Run(2);
  // The failed switch shows an information box, then the device goes back to full screen with its
  // windowed parameter 0.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Change Resolution Error");
  EXPECT_EQ(boxes[0].text, "Could not change resolution.  The video settings might not be appropriately set.");
  EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Information);
  EXPECT_FALSE(graphics.videoWindowed);
  EXPECT_EQ(graphics.presentParameters.windowed, 0);

  // Both directions fail: the loop ends as after an error.
  boxes.clear();
  iteration = 0;
  shell.quitRequest = false;
  inputDevices.Reset();
  resetResults = {false, false};
  Run(5);
  // When the undo fails too, the loop stops in its first iteration and adds a critical box
  // numbered -1, logged under Special Keys step 0.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "Critical Error #-1");
  EXPECT_EQ(iteration, 1u);
  EXPECT_EQ(LogLines().back(), "Loop error #-1 while performing: Special Keys (0).");
}

// A window with capture on and full screen with capture off both take the mouse deltas. From
// 100,100 the moves give 130,80. Then 130 - 500 and 80 + 9999 clamp to 0,479, and 10000 and -1
// give 639,478. The system cursor is left untouched.
TEST_F(LoopTest, ACapturedPointerMovesByTheDeltasClamped) {
  struct Case {
    std::int16_t captureMouse;
    bool windowed;
  };
  for (const Case& c : {Case{-1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.captureMouse);
    iteration = 0;
    shell.quitRequest = false;
    storedProjectSettings.captureMouse = c.captureMouse;
    graphics.videoWindowed = c.windowed;
    playerInputStates[0].cursorX = 100;
    playerInputStates[0].cursorY = 100;
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    playerHooks.WorldUpdate = [&seen] { seen.push_back({playerInputStates[0].cursorX, playerInputStates[0].cursorY}); };
    const std::pair<std::int32_t, std::int32_t> moves[] = {{30, -20}, {-500, 9999}, {10000, -1}};
    for (std::size_t i = 0; i < 3; ++i) {
      // The moves array outlives the run, so each step keeps a reference to it.
      steps.push_back([&moves, i] {
        inputDevices.mouseState.x = moves[i].first;
        inputDevices.mouseState.y = moves[i].second;
      });
    }
    Run(3);
    // Steps are cleared after each row; otherwise push_back would add to the previous row's steps.
    steps.clear();
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{130, 80}, {0, 479}, {639, 478}}));
    EXPECT_TRUE(cursorShown.empty());
  }
}

TEST_F(LoopTest, AFreePointerFollowsTheSystemCursorOnlyWhileTheGameWindowIsInFront) {
  struct Case {
    bool front;
    std::int32_t x, y;
    std::int32_t sprite;
    std::int32_t pointerX, pointerY;
    bool shown;
  };
  const Case cases[] = {
      {true, 10, 20, -1, 10, 20, true},    // over the client area without a cursor sprite
      {true, 10, 20, 4, 10, 20, false},    // with a sprite the system cursor hides
      {true, -5, 700, 4, 0, 479, true},    // outside: clamped, always shown
      {true, 640, 10, 4, 639, 10, true},   // the right edge is outside
      {false, 10, 20, 4, 300, 200, true},  // another window in front: unchanged, shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.front << " " << c.x << "," << c.y << " sprite " << c.sprite);
    iteration = 0;
    shell.quitRequest = false;
    // Each row's single iteration must make exactly one show or hide call.
    cursorShown.clear();
    inFront = c.front;
    cursorX = c.x;
    cursorY = c.y;
    playerInputStates[0].cursorSprite = c.sprite;
    // The pointer starts at 300,200, so a row that leaves it unchanged can be seen.
    playerInputStates[0].cursorX = 300;
    playerInputStates[0].cursorY = 200;
    Run(1);
    EXPECT_EQ(playerInputStates[0].cursorX, c.pointerX);
    EXPECT_EQ(playerInputStates[0].cursorY, c.pointerY);
    EXPECT_EQ(cursorShown, std::vector<bool>{c.shown});
  }
}

TEST_F(LoopTest, PointerUpdateRunsAfterThePickFlagIsClearedAndButtonsAreTaken) {
  std::vector<std::int16_t> buttons;
  playerHooks.UpdatePointer = [&buttons](std::int32_t player, std::int32_t mode) {
    EXPECT_EQ(player, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(shell.pickRendered);
    EXPECT_FALSE(playerInputStates[0].pickColorValid);
    buttons.push_back(playerInputStates[0].mouseButtons[1]);
    buttons.push_back(playerInputStates[0].previousMouseButtons[1]);
    // Setting both flags here shows that the next iteration clears them again before its call.
    shell.pickRendered = true;
    playerInputStates[0].pickColorValid = true;
  };
  // Button 1 is down in the first iteration and up in the second. A held byte reads -1, so the
  // pairs are (-1, 0) then (0, -1).
  steps = {[] { inputDevices.mouseState.buttons[1] = 0x80; }, [] { inputDevices.mouseState.buttons[1] = 0; }};
  Run(2);
  // Current and previous state of button 1 in each iteration.
  EXPECT_EQ(buttons, (std::vector<std::int16_t>{-1, 0, 0, -1}));
}

// Standard exceptions map to error numbers: out_of_range 9, bad_alloc 7, overflow_error 6,
// domain_error 11. Only error 453 gets the DLL caption, a warning icon and the note that the map
// can be saved without loss.
TEST_F(LoopTest, ErrorsEscapingAStepEndTheLoopWithTheReport) {
  struct Case {
    std::function<void()> raise;
    std::int32_t number;
    std::string caption;
  };
  const Case cases[] = {
      {[] { RaiseError(9, "Subscript out of range"); }, 9, "Critical Error #9"},
      {[] { RaiseError(453, "Entry point not found"); }, 453, "DLL Error"},
      {[] { throw std::out_of_range("vector"); }, 9, "Critical Error #9"},
      {[] { throw std::bad_alloc(); }, 7, "Critical Error #7"},
      {[] { throw std::overflow_error("too big"); }, 6, "Critical Error #6"},
      {[] { throw std::domain_error("divide by zero"); }, 11, "Critical Error #11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    boxes.clear();
    iteration = 0;
    shell.quitRequest = false;
    // A fresh log for each row, so the report is the second and last of exactly two lines.
    LogOpen(temp.File("log.txt"));
    playerHooks.WorldUpdate = [&c] {
      // The activity and step set before the failure are named in the log line as Character System
      // (12).
      gameData.currentActivity = "Character System";
      shell.activityStep = 12;
      c.raise();
    };
    Run(5);
    EXPECT_EQ(iteration, 1u);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Loop error #" + std::to_string(c.number) + " while performing: Character System (12).");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    if (c.number == 453) {
      EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Warning);
      EXPECT_TRUE(boxes[0].text.ends_with("\n\nYou may save your map without any data loss."));
    } else {
      EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Error);
      EXPECT_TRUE(boxes[0].text.ends_with("\n\nSaving your map may lead to data loss."));
    }
  }
}

// A restart asked for during the world update runs before the frame is drawn, with the flag
// cleared before RestartGame is called.
TEST_F(LoopTest, ARestartRequestIsPerformedAfterTheWorldUpdate) {
  std::vector<std::string> order;
  playerHooks.WorldUpdate = [&order] {
    order.push_back("world");
    shell.pendingRestart = true;
  };
  playerHooks.RestartGame = [&order] {
    EXPECT_FALSE(shell.pendingRestart);
    order.push_back("restart");
  };
  playerHooks.DrawFrame = [&order] { order.push_back("draw"); };
  Run(1);
  EXPECT_EQ(order, (std::vector<std::string>{"world", "restart", "draw"}));
}

}  // namespace
}  // namespace kiv::test
