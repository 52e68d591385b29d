/*
 * Runs the game loop: MainLoop calls Iteration until it returns kEnd, and each pass polls input,
 * checks the graphics device, measures the tick, updates and draws the world, and handles
 * Alt+Return. Time flows through shell.tickBase and shell.frameElapsed: UpdateTickTime measures
 * the milliseconds since the last base, and a kRestart result moves the base to now so that a
 * pause or a device reset is not counted as game time. Platform work goes through LoopPlatform's
 * function members, whose Reset installs defaults backed by SDL, the graphics device and the audio
 * mixer. An exception from a pass is turned into an error number by ErrorNumberOf, reported, and
 * ends the loop.
 */
#include "player/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>

#include "core/error.h"
#include "core/folders.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/math_util.h"
#include "data/game_data.h"
#include "dialogs/player_settings.h"
#include "dialogs/settings_file.h"
#include "media/device_reset.h"
#include "media/graphics.h"
#include "media/input_devices.h"
#include "media/player_input_state.h"
#include "media/window_operations.h"
#include "platform/audio/mixer.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "player/load_game_box.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "script/call_frame.h"
#include "state/project_settings_block.h"
#include "state/save_game.h"

namespace kiv {

// The loop reaches the window, device, cursor and audio only through these members.
LoopPlatform loopPlatform;
// Null until a window exists; the helpers below then report flags 0, keep the video size as the
// client size and use no window offset.
SDL_Window* gameWindowHandle = nullptr;

namespace {

constexpr std::uint8_t kKeyLeftAlt = 56;
constexpr std::uint8_t kKeyReturn = 28;
constexpr std::int32_t kShowMinimised = 6;

SDL_Window* GameWindowHandle() { return gameWindowHandle; }

// With no window the flags are 0, so the game counts as neither in front nor minimised.
std::uint32_t GameWindowFlags() {
  SDL_Window* window = GameWindowHandle();
  return window != nullptr ? SDL_GetWindowFlags(window) : 0;
}

// How an iteration ends: on to the next with the tick base kept, a restart
// (the next tick is measured from now), or the end of the loop.
enum class Next { kIterate, kRestart, kEnd };

bool PauseWhenInactive() { return storedProjectSettings.pauseWhenInactive != 0; }

bool KeyDown(const input::KeyboardState& state, std::uint8_t key) { return state[key] != 0; }

// Sets the presentation parameters for a window or full screen and resets the device.
bool SwitchScreenMode(bool toFullScreen) {
  // Full screen takes its size from the render-size settings, passing the game's video size, and
  // its back buffer format from the display mode found for that size, bit depth and refresh.
  // Windowed keeps no size of its own and takes the desktop's format. The result is that of the
  // device reset: false means the mode did not take.
  gfx::PresentParameters& pp = graphics.presentParameters;
  if (toFullScreen) {
    graphics.videoWidth = ReadWindowSide(SettingKey::RenderWidth, dataSettings.gameVideoWidth);
    graphics.videoHeight = ReadWindowSide(SettingKey::RenderHeight, dataSettings.gameVideoHeight);
    if (playerHooks.RefreshViewedMaps) playerHooks.RefreshViewedMaps(false);
    std::uint32_t displayFormat = 0;
    std::uint32_t depthFormat = 0;
    GraphicsFindDisplayMode(graphics.videoWidth, graphics.videoHeight,
                            FormatBitsPerPixel(static_cast<std::uint32_t>(graphics.videoFormat)),
                            graphics.videoRefresh, displayFormat, depthFormat, true, true);
    graphics.videoWindowed = false;
    pp.swapEffect = 2;
    pp.backBufferCount = 0;
    pp.backBufferFormat = displayFormat;
    pp.backBufferWidth = static_cast<std::uint32_t>(std::max(graphics.videoWidth, 0));
    pp.backBufferHeight = static_cast<std::uint32_t>(std::max(graphics.videoHeight, 0));
    pp.fullScreenRefreshRateInHz = static_cast<std::uint32_t>(std::max(graphics.videoRefresh, 0));
    pp.windowed = 0;
  } else {
    graphics.videoWindowed = true;
    pp.swapEffect = 1;
    pp.backBufferCount = 0;
    pp.backBufferFormat = graphics.desktopMode.format;
    pp.backBufferWidth = 0;
    pp.backBufferHeight = 0;
    pp.fullScreenRefreshRateInHz = 0;
    pp.windowed = 1;
  }
  return loopPlatform.ResetDevice();
}

// Alt+Return: switches between window and full screen. A failed switch is
// reported and undone; when undoing fails too the game cannot go on.
Next SwitchWindowAndFullScreen() {
  // The current mode sets the direction: a windowed game goes to full screen, and a full-screen
  // game goes back to a window.
  const bool toFullScreen = graphics.videoWindowed;
  // A successful switch restarts the tick, so the time spent resetting the device is not counted
  // as world time.
  if (SwitchScreenMode(toFullScreen)) {
    InputUpdateMouseCooperation();
    return Next::kRestart;
  }
  ui::ShowMessageBox("Change Resolution Error",
                     "Could not change resolution.  The video settings might not be appropriately set.",
                     ui::BoxIcon::Information);
  // If the old mode cannot be restored either, an error is raised inside Iteration, and MainLoop
  // reports it and leaves the loop.
  if (!SwitchScreenMode(!toFullScreen)) {
    RaiseError(-1, "Could not change the resolution back.");
  }
  InputUpdateMouseCooperation();
  return Next::kRestart;
}

// A slot load that a script asked for, with a backup of the running game.
void PerformSlotLoad() {
  // The request is cleared before any check, so a missing file or a failed backup drops it instead
  // of retrying it on every tick.
  const std::int32_t slot = shell.pendingSlotLoad;
  shell.pendingSlotLoad = -1;
  // For example, slot 3 reads SAVE3.kSV in the user's game folder.
  const std::string path = JoinPath(GetUserGameFolder(), "SAVE" + std::to_string(slot) + ".kSV");
  std::error_code error;
  // With the error_code overload, a failed check returns false instead of throwing. A missing file
  // or a folder skips the load without a message.
  if (!std::filesystem::is_regular_file(path, error)) return;
  // The backup always has the same name in the common folder, so each slot load overwrites the one
  // before.
  const std::string backup = JoinPath(GetCommonFolder(), "SAVEX.kSV");
  try {
    SaveGame(backup);
  } catch (...) {
    // Without a backup a failed load could not be undone: skip it, play goes on.
    std::string message;
    const std::int32_t number = ErrorNumberOf(std::current_exception(), message);
    ErrorLogAppend("Could not save the backup \"" + backup + "\" before loading \"" + path + "\" (error " +
                   std::to_string(number) + ": " + message + "); the load was skipped.");
    return;
  }
  // A result of 0 means the slot loaded; the backup is then no longer needed.
  if (LoadGame(path) == 0) {
    DeleteFileIfExists(backup);
    return;
  }
  std::string cause;
  // This reloads the game that was running. If that fails, its cause text goes into the box shown
  // below.
  const std::int32_t result = LoadGame(backup, cause);
  if (result == 0) {
    DeleteFileIfExists(backup);
    return;
  }
  // The backup is now the only copy of the game that was running: keep it.
  ErrorLogAppend("Could not load the backup \"" + backup + "\" back after loading \"" + path + "\" failed (error " +
                 std::to_string(result) + "); the backup is kept and the game ends.");
  ShowLoadGameError(backup, result, cause, KeptBackupOutcome(path));
  // The next Iteration sees the flag at its first check and ends the loop.
  shell.quitRequest = true;
}

// Moves player 0's cursor. When the mouse is captured (by the project setting or in full screen),
// relative motion is added and the result clamped to the screen: with a width of 640, x 630 moved
// by 20 gives 639. Otherwise the cursor follows the system pointer's window-relative position
// while the window has focus.
void MovePointer() {
  PlayerInputState& state = playerInputStates[0];
  const std::int32_t width = graphics.videoWidth;
  const std::int32_t height = graphics.videoHeight;
  const bool captured = storedProjectSettings.captureMouse != 0 || !graphics.videoWindowed;
  if (captured) {
    state.cursorX = ClampLong(state.cursorX + state.relativeX, 0, width - 1);
    state.cursorY = ClampLong(state.cursorY + state.relativeY, 0, height - 1);
    return;
  }
  // Without focus the game cursor stays where it was, and the system pointer is shown.
  if (!loopPlatform.GameWindowInFront()) {
    loopPlatform.ShowSystemCursor(true);
    return;
  }
  std::int32_t x = 0;
  std::int32_t y = 0;
  loopPlatform.CursorClientPosition(x, y);
  state.cursorX = ClampLong(x, 0, width - 1);
  state.cursorY = ClampLong(y, 0, height - 1);
  // The raw position decides this, not the clamped one. Inside the client area the system pointer
  // is hidden only while a cursor sprite is set (index 0 or more); outside it is always shown.
  const bool inside = x >= 0 && x < width && y >= 0 && y < height;
  loopPlatform.ShowSystemCursor(inside ? state.cursorSprite < 0 : true);
}

// One pass of the loop. The currentActivity strings name the phase that ReportLoopError logs if
// the pass raises.
Next Iteration() {
  if (shell.quitRequest) {
    LogWriteLine("Ending game loop.");
    return Next::kEnd;
  }
  gameData.currentActivity = "Intro";
  os::Sleep(1);

  gameData.currentActivity = "Input/UI Flush";
  MainLoopPollInput();
  loopPlatform.DoEvents();
  // Pumping events can destroy the device or set quitRequest, so both are checked again after it.
  if (!loopPlatform.DeviceExists() || shell.quitRequest) {
    LogWriteLine("Ending game loop.");
    return Next::kEnd;
  }

  gameData.currentActivity = "Co-Operation";
  gfx::HResult level = loopPlatform.TestCooperativeLevel();
  // A lost device that can be reset is reset, and the pass starts over with a fresh tick base.
  if (level == gfx::kErrDeviceNotReset) {
    loopPlatform.ResetDevice();
    return Next::kRestart;
  }
  // With pausing on, any other failed level blocks here: events are pumped once a millisecond
  // until the device is usable, needs a reset, or quit is asked. Every way out restarts the tick.
  // With pausing off the pass goes on regardless.
  if (level != gfx::kOk && PauseWhenInactive()) {
    for (;;) {
      loopPlatform.DoEvents();
      // kRestart, not kEnd: the next pass sees quitRequest at its first check and ends there.
      if (shell.quitRequest) return Next::kRestart;
      level = loopPlatform.TestCooperativeLevel();
      if (level == gfx::kErrDeviceNotReset) {
        loopPlatform.ResetDevice();
        return Next::kRestart;
      }
      if (level == gfx::kOk) return Next::kRestart;  // usable again without a reset
      os::Sleep(1);
    }
  }

  if (PauseWhenInactive()) {
    const bool background = graphics.videoWindowed && !loopPlatform.GameWindowInFront();
    // This counts only when both sides are 0 or less; a single zero side is handled by the resize
    // check below.
    const bool noArea = graphics.videoWidth <= 0 && graphics.videoHeight <= 0;
    if (background || noArea) {
      // The audio stays paused until a pass reaches UpdateTickTime, which starts it again.
      loopPlatform.AudioPause();
      return Next::kRestart;
    }
  }

  gameData.currentActivity = "Tick";
  UpdateTickTime();
  scriptEngine.tickStamp = os::GetTickCount();
  GraphicsUpdateFrameRate();
  // Elapsed milliseconds scaled by the game speed and rounded to the nearest integer: 16 ms at
  // speed 1.5 gives 24. The negated range test also catches NaN, which raises the same overflow
  // error as a value outside int32.
  const double scaled = std::nearbyint(static_cast<double>(shell.frameElapsed) * gameData.gameSpeed);
  if (!(scaled >= std::numeric_limits<std::int32_t>::min() && scaled <= std::numeric_limits<std::int32_t>::max())) {
    RaiseError(kErrOverflow, "Overflow");
  }
  shell.frameElapsed = static_cast<std::int32_t>(scaled);

  // A windowed game adopts a changed client size and resets the device, but not while minimised. A
  // zero side skips the resize and only restarts the pass.
  if (graphics.videoWindowed) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    loopPlatform.ClientSize(width, height);
    if ((width != graphics.videoWidth || height != graphics.videoHeight) && !loopPlatform.GameWindowMinimised()) {
      if (width == 0 || height == 0) return Next::kRestart;
      graphics.videoWidth = width;
      graphics.videoHeight = height;
      loopPlatform.ResetDevice();
      if (playerHooks.RefreshViewedMaps) playerHooks.RefreshViewedMaps(false);
    }
  }

  gameData.currentActivity = "Cursors";
  MainLoopTakeMouseState();
  MovePointer();

  shell.pickRendered = false;
  if (playerHooks.UpdatePointer) playerHooks.UpdatePointer(0, 0);

  // The world step is the scaled and capped elapsed time.
  shell.worldStepTime = shell.frameElapsed;
  if (playerHooks.WorldUpdate) playerHooks.WorldUpdate();

  // Both requests run after the world update and before drawing. If both are pending in one pass,
  // the restart runs first and the slot load last.
  if (shell.pendingRestart) {
    shell.pendingRestart = false;
    if (playerHooks.RestartGame) playerHooks.RestartGame();
  }
  // -1 means no slot load is pending; PerformSlotLoad clears the request itself.
  if (shell.pendingSlotLoad >= 0) PerformSlotLoad();

  if (playerHooks.DrawFrame) playerHooks.DrawFrame();

  gameData.currentActivity = "Special Keys";
  const input::KeyboardState& now = inputDevices.keyboardState;
  const input::KeyboardState& before = inputDevices.previousKeyboardState;
  // Only the left Alt key counts, together with Return.
  const bool bothDown = KeyDown(now, kKeyLeftAlt) && KeyDown(now, kKeyReturn);
  const bool bothDownBefore = KeyDown(before, kKeyLeftAlt) && KeyDown(before, kKeyReturn);
  // Only the moment both keys are down switches: holding them switches once.
  if (playerSettings.fullscreenChangeAllowed && bothDown && !bothDownBefore) return SwitchWindowAndFullScreen();
  return Next::kIterate;
}

// Logs the error line, then shows a box. Number 453 gets its own warning box; every other number
// gets the critical box with the number in its title.
void ReportLoopError(std::int32_t number) {
  LogWriteLine(LoopErrorLine(number, gameData.currentActivity, shell.activityStep));
  if (number == 453) {
    ui::ShowMessageBox("DLL Error",
                       "Your system contains an old version of a DLL. You must always use the installer when "
                       "installing EngineKiv.\n\nYou may save your map without any data loss.",
                       ui::BoxIcon::Warning);
    return;
  }
  ui::ShowMessageBox("Critical Error #" + std::to_string(number),
                     "An internal error occurred in the basic map construction. Please report this problem on "
                     "the maker's web site, or with the problem report of the editor, saying what the game was "
                     "doing.\n\nSaving your map may lead to data loss.",
                     ui::BoxIcon::Error);
}

}  // namespace

// Installs the default platform operations. Without a device, TestCooperativeLevel reports a lost
// device, so a paused game waits instead of drawing.
void LoopPlatform::Reset() {
  DoEvents = [] { ui::DoEvents(); };
  DeviceExists = [] { return graphics.direct3dDevice != nullptr; };
  TestCooperativeLevel = []() -> std::int32_t {
    return graphics.direct3dDevice ? graphics.direct3dDevice->TestCooperativeLevel() : gfx::kErrDeviceLost;
  };
  ResetDevice = [] { return ResetDeviceAndTargets(); };
  GameWindowInFront = [] { return (GameWindowFlags() & SDL_WINDOW_INPUT_FOCUS) != 0; };
  GameWindowMinimised = [] { return (GameWindowFlags() & SDL_WINDOW_MINIMIZED) != 0; };
  // Starts from the current video size, so with no window the size never looks changed and no
  // resize happens.
  ClientSize = [](std::int32_t& width, std::int32_t& height) {
    width = graphics.videoWidth;
    height = graphics.videoHeight;
    if (SDL_Window* window = GameWindowHandle()) SDL_GetWindowSize(window, &width, &height);
  };
  // SDL's global pointer position minus the window's position gives window-relative coordinates.
  // These can be negative or past the size when the pointer is outside the window.
  CursorClientPosition = [](std::int32_t& x, std::int32_t& y) {
    int left = 0;
    int top = 0;
    SDL_GetGlobalMouseState(&x, &y);
    if (SDL_Window* window = GameWindowHandle()) SDL_GetWindowPosition(window, &left, &top);
    x -= left;
    y -= top;
  };
  ShowSystemCursor = [](bool show) { SetCursorVisible(show); };
  AudioStart = [] { audio::Start(); };
  AudioPause = [] { audio::Pause(); };
  AudioUpdate = [](std::int32_t milliseconds) { audio::Update(milliseconds); };
}

// The difference is taken as unsigned and then cast, so a tick counter that wraps still gives a
// small positive step: a base of 4294967290 and a now of 5 give 11. A negative step moves the base
// to now, yields, and measures again.
void UpdateTickTime() {
  for (;;) {
    const std::uint32_t now = os::GetTickCount();
    const auto elapsed = static_cast<std::int32_t>(now - shell.tickBase);
    shell.tickBase = now;
    if (elapsed >= 0) {
      shell.frameElapsed = elapsed;
      break;
    }
    os::Sleep(0);
  }
  const std::int32_t limit = storedProjectSettings.frameRateLimit;
  // A limit caps each step, so a slow frame moves the world by at most the cap. With a limit of
  // 60, the cap is 1000 / 60 = 16 ms, because the division is an integer one.
  if (limit > 0) {
    // A limit above 1000 frames per second would cap every tick at 0 ms and
    // stop the world: the cap is at least one millisecond.
    const std::int32_t cap = std::max(1000 / limit, 1);
    if (shell.frameElapsed > cap) shell.frameElapsed = cap;
  }
  loopPlatform.AudioStart();
  loopPlatform.AudioUpdate(2 * shell.frameElapsed);
}

// For example: "Loop error #6 while performing: Tick (0)."
std::string LoopErrorLine(std::int32_t number, const std::string& activity, std::int32_t step) {
  return "Loop error #" + std::to_string(number) + " while performing: " + activity + " (" + std::to_string(step) +
         ").";
}

// Rethrows the exception to sort it by type into an error number, and puts its text in message.
// The specific standard types must come before std::exception, which would otherwise catch them
// all. Any type not listed gives 51, and a non-standard exception also gets the text "Internal
// error".
std::int32_t ErrorNumberOf(std::exception_ptr error, std::string& message) {
  try {
    std::rethrow_exception(error);
  } catch (const KivError& e) {
    message = e.what();
    return e.Number();
  } catch (const std::out_of_range& e) {
    message = e.what();
    return kErrIndex;
  } catch (const std::bad_alloc& e) {
    message = e.what();
    return kErrOutOfMemory;
  } catch (const std::length_error& e) {
    message = e.what();
    return kErrOutOfMemory;
  } catch (const std::overflow_error& e) {
    message = e.what();
    return kErrOverflow;
  } catch (const std::underflow_error& e) {
    message = e.what();
    return kErrOverflow;
  } catch (const std::range_error& e) {
    message = e.what();
    return kErrOverflow;
  } catch (const std::domain_error& e) {
    message = e.what();
    return kErrDivisionByZero;
  } catch (const std::exception& e) {
    message = e.what();
    return 51;
  } catch (...) {
    message = "Internal error";
    return 51;
  }
}

// The tick base is set before the first pass, so the first step measures from the start of the
// loop. Both exits, the normal one and the one after an error, clear mainLoopRunning.
void MainLoop() {
  LogWriteLine("Starting game loop.");
  shell.tickBase = os::GetTickCount();
  shell.mainLoopRunning = true;
  for (;;) {
    Next next = Next::kEnd;
    try {
      next = Iteration();
    } catch (...) {
      shell.mainLoopRunning = false;
      std::string message;
      ReportLoopError(ErrorNumberOf(std::current_exception(), message));
      return;
    }
    if (next == Next::kEnd) break;
    // kIterate keeps the base that UpdateTickTime moved; kRestart moves it to now, so time spent
    // before the restart is not counted as a step.
    if (next == Next::kRestart) shell.tickBase = os::GetTickCount();
  }
  shell.mainLoopRunning = false;
}

}  // namespace kiv
