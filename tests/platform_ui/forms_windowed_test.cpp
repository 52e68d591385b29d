#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/window.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/form_window.h"
#include "platform_ui/recording_form.h"
#include "support/form_driver.h"

namespace kiv::ui {
namespace {

using test::RecordingForm;

class WindowedForms : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearInjectedMouse();
    if (form.IsLoaded()) form.Unload();
  }
  void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(form.WindowHandle());
    event.window.event = what;
    SDL_PushEvent(&event);
  }
  void PushKey(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(form.WindowHandle());
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }
  void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(form.WindowHandle());
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    SDL_PushEvent(&event);
  }
  RecordingForm form;
};

TEST_F(WindowedForms, AnInjectedClickRunsTheHandlerAfterTheFrameWhichMayUnloadTheForm) {
  form.Show();
  ASSERT_NE(form.WindowHandle(), nullptr);
  form.calls.clear();
  form.unloadOnClick = true;
  InjectMouse(form, 60, 10 + 36 + 15, false);  // over button 1
  DoEvents();
  InjectMouse(form, 60, 10 + 36 + 15, true);
  DoEvents();
  EXPECT_TRUE(form.calls.empty());
  InjectMouse(form, 60, 10 + 36 + 15, false);
  DoEvents();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"Click buttonTest 1", "QueryUnload 1", "Unload"}));
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(AnyFormLoaded());
}

TEST_F(WindowedForms, ADisabledOrHiddenButtonTakesNoClick) {
  form.Controls("buttonTest")[1].enabled = false;
  form.Controls("buttonTest")[2].visible = false;
  form.Show();
  form.calls.clear();
  for (int top : {10 + 36 + 15, 10 + 72 + 15}) {
    for (bool down : {false, true, false}) {
      InjectMouse(form, 60, top, down);
      DoEvents();
    }
  }
  EXPECT_TRUE(form.calls.empty());
}

TEST_F(WindowedForms, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  form.Show();
  form.calls.clear();
  PushKey(SDLK_RETURN);
  PushKey(SDLK_ESCAPE);
  DoEvents();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"KeyDown 13 0", "Click buttonTest 0", "KeyDown 27 0",
                                                  "Click buttonTest 2"}));
}

TEST_F(WindowedForms, KeysReachKeyDownAndKeyPressWithBackspaceAsEight) {
  form.Show();
  form.calls.clear();
  PushKey(SDLK_a, KMOD_LSHIFT);
  PushText("A\xE2\x82\xAC\xE4\xB8\xAD");  // "A", the euro sign (0x80) and a character outside Windows-1252
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_LALT, KMOD_LALT);
  DoEvents();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"KeyDown 65 1", "KeyPress 65", "KeyPress 128",
                                                  "KeyDown 8 0", "KeyPress 8", "KeyDown 18 4"}));
}

TEST_F(WindowedForms, TheCloseBoxAsksWithModeZeroAndFocusBackActivates) {
  form.Show();
  form.calls.clear();
  form.refuseUserClose = true;
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  DoEvents();
  EXPECT_TRUE(form.IsLoaded());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still the active form: no second activation
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  DoEvents();
  form.refuseUserClose = false;
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  DoEvents();
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.calls, (std::vector<std::string>{"QueryUnload 0", "Activate", "QueryUnload 0", "Unload"}));
}

TEST_F(WindowedForms, AnAdoptedWindowGetsTheEventsButNoDrawingAndOutlivesTheForm) {
  gfx::Window window("game", 160, 120, false, false);
  form.AdoptWindow(&window);
  form.Show();
  ASSERT_EQ(form.WindowHandle(), window.Handle());
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  EXPECT_FALSE(ReadFormPixels(form, rgba, width, height));  // not an ImGui form
  form.calls.clear();
  form.refuseUserClose = true;
  PushKey(SDLK_RETURN);  // no default button press: the window draws no controls
  PushText("x");
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  DoEvents();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"KeyDown 13 0", "KeyPress 120", "QueryUnload 0"}));
  form.refuseUserClose = false;
  EXPECT_TRUE(form.Unload());
  EXPECT_EQ(form.WindowHandle(), nullptr);
  EXPECT_NE(SDL_GetWindowID(window.Handle()), 0u);  // still the owner's
}

// A shown form that nothing happens to draws no frames; an event or a change
// of the form or its controls (by code or a timer's tick) draws a few, then it
// rests again.
TEST_F(WindowedForms, AFormAtRestDrawsOnlyWhenAnEventATimerOrAChangeAsksForIt) {
  os::FakeClock clock;
  os::ScopedClock scope(clock);
  Control& timer = form.AddControlArray("timerTick", ControlKind::Timer, 1)[0];
  const auto pump = [](int rounds) {
    for (int i = 0; i < rounds; ++i) DoEvents();
  };
  const std::pair<const char*, std::function<void()>> causes[] = {
      {"a window event", [this] { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
      {"a key", [this] { PushKey(SDLK_a); }},
      {"a label's caption", [this] { form.Controls("txtInfo")[0].caption = "Changed"; }},
      {"a button hidden", [this] { form.Controls("buttonTest")[1].visible = false; }},
      {"the form's caption", [this] { form.caption = "Renamed"; }},
  };
  form.Show();
  pump(10);
  ASSERT_GT(FramesDrawn(form), 0u);
  for (const auto& [name, cause] : causes) {
    SCOPED_TRACE(name);
    const std::uint64_t before = FramesDrawn(form);
    pump(10);
    EXPECT_EQ(FramesDrawn(form), before) << "at rest";
    cause();
    pump(10);
    const std::uint64_t after = FramesDrawn(form);
    EXPECT_GT(after, before);
    EXPECT_LE(after, before + 5);
  }
  // A timer's tick draws only when its handler changed something.
  timer.interval = 100;
  pump(10);
  for (const bool changes : {false, true}) {
    SCOPED_TRACE(changes ? "a tick that changes a label" : "a tick that changes nothing");
    if (changes) form.timerCaption = "Ticked";
    form.calls.clear();
    const std::uint64_t before = FramesDrawn(form);
    clock.Advance(100);
    pump(10);
    EXPECT_EQ(form.calls, std::vector<std::string>{"Timer timerTick 0"});
    EXPECT_EQ(FramesDrawn(form) > before, changes);
  }
}

// A text box being edited blinks its caret: the form at rest draws again when
// the caret is due to show or hide, and only then; without the edit it rests.
TEST_F(WindowedForms, ATextBoxBeingEditedDrawsWhenItsCaretBlinks) {
  os::FakeClock clock;
  os::ScopedClock scope(clock);
  form.AddControlArray("txtName", ControlKind::TextBox, 1)[0] = Control{"", "", 140, 60, 50, 20};
  const auto pump = [](int rounds) {
    for (int i = 0; i < rounds; ++i) DoEvents();
  };
  form.Show();
  pump(10);
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "the text box being edited" : "no text box being edited");
    if (editing) {
      for (const bool down : {true, false}) {
        InjectMouse(form, 160, 70, down);
        pump(1);
      }
      ClearInjectedMouse();
    }
    pump(10);
    const std::uint64_t before = FramesDrawn(form);
    pump(10);
    EXPECT_EQ(FramesDrawn(form), before) << "between blinks";
    clock.Advance(1300);  // longer than the caret's longest phase
    pump(1);
    EXPECT_EQ(FramesDrawn(form) > before, editing);
  }
}

// The pump's rest on the system clock: until an event, until the next timer,
// or, with nothing due, a long rest instead of a frame's.
TEST_F(WindowedForms, ThePumpRestsUntilAnEventOrTheNextTimerIsDue) {
  using Clock = std::chrono::steady_clock;
  const auto restMs = [] {
    const auto start = Clock::now();
    WaitForEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  form.Show();
  for (int i = 0; i < 10; ++i) DoEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_GE(restMs(), 200.0) << "nothing due";
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_LT(restMs(), 150.0) << "an event waiting";
  DoEvents();
  for (int i = 0; i < 10; ++i) DoEvents();
  form.AddControlArray("timerTick", ControlKind::Timer, 1)[0].interval = 60;
  DoEvents();  // the timer starts its interval
  const double toTimer = restMs();
  EXPECT_GE(toTimer, 30.0) << "a timer due in 60 ms";
  EXPECT_LT(toTimer, 150.0) << "a timer due in 60 ms";
}

// Voluntary context switches of this thread so far: each sleep or blocking
// wait that lets others run counts one.
long Naps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// On the system clock an idle pump rests in one nap until what is due, not in
// frame-long ones; a text box being edited still gets the frame of each caret
// blink when it is due.
TEST_F(WindowedForms, AnIdlePumpRestsInOneNapAndACaretBlinkIsDrawnWhenDue) {
  using Clock = std::chrono::steady_clock;
  form.AddControlArray("txtName", ControlKind::TextBox, 1)[0] = Control{"", "", 140, 60, 50, 20};
  form.Show();
  for (int i = 0; i < 10; ++i) DoEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "the text box being edited" : "nothing due");
    if (editing) {
      for (const bool down : {true, false}) {
        InjectMouse(form, 160, 70, down);
        DoEvents();
      }
      ClearInjectedMouse();
      for (int i = 0; i < 10; ++i) DoEvents();
    }
    // Rounds of the pump for longer than a caret's whole blink (1.2 s).
    const auto start = Clock::now();
    const std::uint64_t framesBefore = FramesDrawn(form);
    long naps = 0;
    int rests = 0;
    while (Clock::now() - start < std::chrono::milliseconds(1300)) {
      const Form::WindowData& data = *FormWindowData(form);
      const bool caretDue = data.caretBlinks;
      const std::uint32_t due = data.caretDue;
      const std::uint64_t frames = FramesDrawn(form);
      const long napsBefore = Naps();
      WaitForEvents();
      const std::uint32_t woke = os::GetTickCount();
      naps += Naps() - napsBefore;
      ++rests;
      DoEvents();
      if (caretDue && FramesDrawn(form) > frames) {
        EXPECT_LT(static_cast<std::int32_t>(woke - due), 150) << "the caret's frame came late";
      }
    }
    EXPECT_LE(naps, 3 * rests) << "naps of a frame's length";
    EXPECT_EQ(FramesDrawn(form) > framesBefore, editing);
  }
}

// Dark pixels inside a rectangle of the client area.
int DarkPixels(const std::vector<std::uint8_t>& rgba, int width, int x0, int y0, int x1, int y1) {
  int dark = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    4];
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++dark;
    }
  }
  return dark;
}

TEST_F(WindowedForms, TheEuroSignAndCurlyQuotesOfWindows1252Captions) {
  // Label 0 shows only the euro sign, label 1 only the curly quotes, label 2
  // a character ImGui draws as "?" when it lacks the glyph.
  form.Controls("txtInfo")[0] = Control{"\x80", "", 20, 10, 30, 20};
  form.Controls("buttonTest")[0].visible = false;
  form.Controls("buttonTest")[1].visible = false;
  form.Controls("buttonTest")[2].visible = false;
  form.Show();
  ASSERT_TRUE(FormsUseWindows1252Font());
  std::vector<std::uint8_t> euro, quotes, missing;
  int width = 0, height = 0;
  ASSERT_TRUE(ReadFormPixels(form, euro, width, height));
  ASSERT_EQ(width, 200);
  form.Controls("txtInfo")[0].caption = "\x93\x94";
  ASSERT_TRUE(ReadFormPixels(form, quotes, width, height));
  form.Controls("txtInfo")[0].caption = "\x81";  // unassigned in Windows-1252
  ASSERT_TRUE(ReadFormPixels(form, missing, width, height));
  const int euroInk = DarkPixels(euro, width, 20, 10, 50, 30);
  const int quoteInk = DarkPixels(quotes, width, 20, 10, 50, 30);
  EXPECT_GT(euroInk, 10);
  EXPECT_GT(quoteInk, 4);
  // The quotes sit in the upper half of the line; the euro sign fills it.
  EXPECT_EQ(DarkPixels(quotes, width, 20, 20, 50, 30), 0);
  EXPECT_GT(DarkPixels(euro, width, 20, 20, 50, 30), 0);
  EXPECT_NE(euro, quotes);
}

Control Place(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
              const std::string& caption = "") {
  Control control;
  control.left = left, control.top = top, control.width = width, control.height = height;
  control.caption = caption;
  return control;
}

// A form with one control of each further kind, and a picture box that clips what it holds.
class ControlKindsTest : public WindowedForms {
 protected:
  void SetUp() override {
    form.clientWidth = 400, form.clientHeight = 300;
    form.AddControlArray("checkOn", ControlKind::CheckBox, 1)[0] = Place(10, 130, 150, 20, "On");
    form.AddControlArray("txtName", ControlKind::TextBox, 1)[0] = Place(10, 160, 150, 20);
    Control& lines = form.AddControlArray("listLines", ControlKind::ListBox, 1)[0] = Place(200, 10, 150, 60);
    for (const char* line : {"Up", "Down", "Fire"}) lines.AddItem(line);
    Control& choice = form.AddControlArray("listChoice", ControlKind::DropDown, 1)[0] =
        Place(200, 80, 150, 20);
    choice.AddItem("Small", 10);
    choice.AddItem("Large", 20);
    Control& level = form.AddControlArray("sliderLevel", ControlKind::Slider, 1)[0] =
        Place(200, 110, 150, 20);
    level.min = 0, level.max = 10, level.largeChange = 2, level.value = 5;
    Control& page = form.AddControlArray("scrollPage", ControlKind::ScrollBar, 1)[0] =
        Place(370, 10, 17, 120);
    page.min = 0, page.max = 100, page.smallChange = 1, page.largeChange = 10;
    form.AddControlArray("picClip", ControlKind::PictureBox, 1)[0] = Place(10, 200, 100, 40);
    ControlArrayOf& inside = form.AddControlArray("txtInside", ControlKind::Label, 2);
    inside[0] = Place(4, 24, 90, 30, "Half");
    inside[1] = Place(4, 60, 90, 30, "Gone");
    for (Control& label : inside.items) label.container = "picClip";
    form.Show();
    form.calls.clear();
  }
};

TEST_F(ControlKindsTest, EachKindTurnsTheUsersActionIntoItsEvent) {
  kiv::test::Click(form, "checkOn");
  EXPECT_EQ(form.Controls("checkOn")[0].value, 1);
  kiv::test::Click(form, "listLines", 0, 2);
  EXPECT_EQ(form.Controls("listLines")[0].listIndex, 2);
  kiv::test::Choose(form, "listChoice", 1);
  EXPECT_EQ(form.Controls("listChoice")[0].listIndex, 1);
  kiv::test::ClickAt(form, 345, 120);  // right of the slider's thumb: one large step
  EXPECT_EQ(form.Controls("sliderLevel")[0].value, 7);
  kiv::test::ClickAt(form, 378, 125);  // the scroll bar's lower arrow
  kiv::test::ClickAt(form, 378, 100);  // below its thumb: a page
  EXPECT_EQ(form.Controls("scrollPage")[0].value, 11);
  kiv::test::Click(form, "txtName");
  kiv::test::TypeText(form, "Ann");
  EXPECT_EQ(form.Controls("txtName")[0].text, "Ann");
  std::vector<std::string> events;
  for (const std::string& call : form.calls) {
    if (call.rfind("Key", 0) != 0) events.push_back(call);
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"Click checkOn 0", "Click listLines 0", "Click listChoice 0",
                                      "Change sliderLevel 0", "Change scrollPage 0", "Change scrollPage 0",
                                      "Change txtName 0"}));  // one text event, one change
}

TEST_F(ControlKindsTest, AListOfMoreLinesThanFitScrollsWithItsOwnBar) {
  Control& lines = form.Controls("listLines")[0];
  for (const char* line : {"Left", "Right", "Jump"}) lines.AddItem(line);
  DoEvents();
  int x = 0, y = 0;
  EXPECT_TRUE(ControlPoint(form, "listLines", 0, 0, x, y));
  EXPECT_FALSE(ControlPoint(form, "listLines", 0, 5, x, y));
  for (int i = 0; i < 3; ++i) kiv::test::ClickAt(form, 342, 62);  // the bar's lower arrow
  DoEvents();
  EXPECT_FALSE(ControlPoint(form, "listLines", 0, 0, x, y));
  kiv::test::Click(form, "listLines", 0, 5);
  EXPECT_EQ(form.Controls("listLines")[0].listIndex, 5);
}

TEST_F(ControlKindsTest, APictureBoxClipsWhatItHoldsAndMovingItMovesItsContents) {
  int x = 0, y = 0;
  ASSERT_TRUE(ControlPoint(form, "txtInside", 0, -1, x, y));
  EXPECT_EQ(y, 200 + (24 + 40) / 2);  // the middle of the part that shows
  EXPECT_FALSE(ControlPoint(form, "txtInside", 1, -1, x, y));
  kiv::test::FormPixels pixels = kiv::test::ReadPixels(form);
  EXPECT_GT(pixels.Dark(12, 224, 100, 240), 5);  // "Half" inside the box
  EXPECT_EQ(pixels.Dark(12, 241, 100, 300), 0);  // nothing below it
  form.Controls("picClip")[0].top = 150;
  form.Controls("picClip")[0].left = 200;
  pixels = kiv::test::ReadPixels(form);
  EXPECT_GT(pixels.Dark(202, 174, 300, 190), 5);
  form.Controls("picClip")[0].visible = false;  // a hidden container hides its contents
  EXPECT_FALSE(ControlPoint(form, "txtInside", 0, -1, x, y));
}

TEST_F(ControlKindsTest, UnderAModalFormTheOwnerTakesNoInputButResizes) {
  RecordingForm modal;
  bool acted = false;
  SetModalLoopHook([&](Form& shown) {
    if (acted) return;
    acted = true;
    kiv::test::Click(form, "checkOn");
    PushKey(SDLK_RETURN);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.windowID = form.WindowId();
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 420, resize.window.data2 = 310;
    SDL_PushEvent(&resize);
    DoEvents();
    kiv::test::Click(shown, "buttonTest", 1);  // the modal form's own button works
    shown.Unload();
  });
  modal.ShowModal(form);
  SetModalLoopHook(nullptr);
  EXPECT_EQ(form.Controls("checkOn")[0].value, 0);
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.calls, (std::vector<std::string>{"Resize 420x310"}));
  EXPECT_NE(std::find(modal.calls.begin(), modal.calls.end(), "Click buttonTest 1"), modal.calls.end());
  // Afterwards the owner takes input again.
  kiv::test::Click(form, "checkOn");
  EXPECT_EQ(form.Controls("checkOn")[0].value, 1);
}

}  // namespace
}  // namespace kiv::ui
