/*
 * Fills the dialog device table with calls into the media layer's graphics, speech and input
 * functions. A static object constructed at start-up calls Reset, so the table is filled before
 * any dialog uses it. Tests can replace single entries, and Reset puts the media-layer calls back.
 * SpeakDialogTitle reaches speech only through the table, so a replaced Speak entry takes effect
 * there too.
 */
#include "dialogs/dialog_devices.h"

#include "dialogs/player_settings.h"
#include "media/graphics.h"
#include "media/input_devices.h"
#include "media/speech.h"

namespace kiv {

DialogDevices dialogDevices;

void DialogDevices::Reset() {
  EnumAdapters = [] { GraphicsEnumAdapters(); };
  EnumDisplayModes = [](std::int32_t adapter) { GraphicsEnumDisplayModes(adapter); };
  DeviceTypeAvailable = [](std::int32_t adapter, std::int32_t deviceType) {
    // The device type counts as available only when the capability query returns 0.
    return GraphicsGetDeviceCaps(adapter, deviceType) == 0;
  };
  LargestWindow = [](std::int32_t adapter, std::int32_t deviceType, std::int32_t& width, std::int32_t& height) {
    return GraphicsLargestWindow(adapter, deviceType, width, height);
  };
  VoiceCount = [] { return SpeechGetVoiceCount(u"", u""); };
  VoiceName = [](std::int32_t index) { return SpeechGetVoiceName(index); };
  Speak = [](const std::u16string& text, std::int32_t flags) { SpeechSpeak(text, flags); };
  CreateKeyboard = [](std::uint32_t window, std::int32_t flags) {
    return InputCreateKeyboard(window, flags);
  };
  ListGameControllers = [] { return InputListGameControllers(); };
  CreateJoystick = [](std::uint32_t window, const std::string& instance, bool extended, std::int32_t flags) {
    return InputCreateJoystick(window, instance, extended, flags);
  };
  PollKeyboard = [] { InputPollKeyboard(); };
  PollJoystick = [] { InputPollJoystick(); };
  ReleaseKeyboard = [] { InputReleaseKeyboard(); };
  ReleaseJoystick = [] { InputReleaseJoystick(); };
}

namespace {
// Its constructor runs during static initialization. Because dialogDevices is defined earlier in
// this file, it is constructed first, and the table is filled before main runs.
struct InitialDevices {
  InitialDevices() { dialogDevices.Reset(); }
};
const InitialDevices initialDevices;
}  // namespace

void SpeakDialogTitle(const std::u16string& title) {
  // Nothing is spoken when the voice setting is off.
  if (playerSettings.voiceEnabled) dialogDevices.Speak(title, kSpeakAsync | kSpeakPurge);
}

}  // namespace kiv
