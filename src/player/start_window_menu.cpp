/*
 * Reads the "Main Menu" section of the package's "DATA.INI" and the player's stored settings into
 * the player settings, the graphics globals and the sound globals, and computes where the ten menu
 * buttons sit. MenuIni extracts the file to the package's temp path once, when it is built; if
 * that extraction fails, every lookup returns the default it was given. The three Read functions
 * fill separate groups of values. ReadScreenSettings uses the design width and height that
 * ReadActivationSettings sets, so it must run after it.
 */
#include "player/start_window_menu.h"

#include "core/ini.h"
#include "core/package.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "dialogs/player_settings.h"
#include "dialogs/settings_file.h"
#include "media/audio_startup.h"
#include "media/graphics.h"

namespace kiv {

namespace {
constexpr const char* kMenuSection = "Main Menu";
// Any nonzero value counts as on, so the -1 defaults used below mean on.
bool Flag(std::int32_t value) { return value != 0; }
}  // namespace

// Every later lookup reads the temp file path, so it relies on this single extraction.
MenuIni::MenuIni() : present_(PackageExtractToTemp("DATA.INI")) {}

std::string MenuIni::Text(const std::string& key, const std::string& defaultText) const {
  if (!present_) return defaultText;
  // The captions are Windows-1252 texts; the file is read in UTF-8.
  return Utf8ToAnsi(IniReadString(PackageTempFilePath(), kMenuSection, AnsiToUtf8(key), AnsiToUtf8(defaultText)));
}

std::int32_t MenuIni::Number(const std::string& key, std::int32_t defaultValue) const {
  if (!present_) return defaultValue;
  // Unlike Text, the key is passed without a code page conversion.
  return IniReadInt(PackageTempFilePath(), kMenuSection, key, defaultValue);
}

void ReadFirstLoadSettings(const MenuIni& menu) {
  PlayerSettings& s = playerSettings;
  s.adapterIndex = ReadSetting(SettingKey::RenderAdapter);
  s.deviceIndex = ReadSetting(SettingKey::RenderDevice);
  // The device works from the graphics globals.
  graphics.videoAdapter = s.adapterIndex;
  GraphicsSetDeviceType(s.deviceIndex);
  soundGlobals.soundEnabled = Flag(ReadSetting(SettingKey::Sound2Enable));
  s.soundVolume = ReadSetting(SettingKey::Sound2Volume);
  // The package's "Voice" value, or 0 when the package has none, is the fallback when the player
  // has no stored choice.
  s.voiceEnabled = Flag(ReadSetting(SettingKey::VoiceEnable, menu.Number("Voice", 0)));
  // InitSpeechVoice treats a negative index as a setting that names no voice and looks up the
  // voice of the user's language.
  s.voiceIndex = ReadSetting(SettingKey::VoiceIndex, kNoVoiceNamed);
  s.voiceRate = ReadSetting(SettingKey::VoiceRate);
  s.voiceVolume = ReadSetting(SettingKey::VoiceVolume);
  s.detailTranslucent = Flag(ReadSetting(SettingKey::DetailTranslucent));
  s.detailShade = Flag(ReadSetting(SettingKey::DetailShade));
  s.detailSpecular = Flag(ReadSetting(SettingKey::DetailSpecular));
  s.textInterval = ReadSetting(SettingKey::DetailTextInterval);
}

void ReadActivationSettings(const MenuIni& menu) {
  PlayerSettings& s = playerSettings;
  // With the default of -1, a package that has no "Fullscreen" key asks for the full screen.
  s.fullscreenDefault = Flag(menu.Number("Fullscreen", -1));
  // Windowed by default exactly when the package does not ask for the full screen.
  graphics.videoWindowed = Flag(ReadSetting(SettingKey::RenderWindowed, s.fullscreenDefault ? 0 : -1));
  s.designWidth = menu.Number("Video Width", 800);
  s.designHeight = menu.Number("Video Height", 600);
  dataSettings.gameVideoWidth = s.designWidth;
  dataSettings.gameVideoHeight = s.designHeight;
  s.resolutionChangeAllowed = Flag(menu.Number("Resolution Change", -1));
  s.fullscreenChangeAllowed = Flag(menu.Number("Fullscreen Change", -1));
}

void ReadScreenSettings() {
  graphics.videoFormat = ReadSetting(SettingKey::RenderFormat);
  graphics.videoRefresh = ReadSetting(SettingKey::RenderRefresh);
  // These depend on designWidth and designHeight, which ReadActivationSettings fills in.
  graphics.videoWidth = ReadWindowSide(SettingKey::RenderWidth, playerSettings.designWidth);
  graphics.videoHeight = ReadWindowSide(SettingKey::RenderHeight, playerSettings.designHeight);
}

// Worked example with every button shown: the tops are 4, 41 and 78; 119 to 267 for buttons 3 to
// 7, after one extra gap; then 308 and 349. Buttons 0 and 9 are always placed. A hidden button
// takes no space.
void LayOutMenuButtons(const std::string (&captions)[10], ButtonPlace (&places)[10]) {
  constexpr std::int32_t kHeight = 33, kGap = 4;
  std::int32_t top = kGap;
  int lastPlaced = -1;
  for (int i = 0; i < 10; ++i) {
    if (i >= 1 && i <= 8 && captions[i] == "#") {
      places[i] = ButtonPlace{false, 0, 0};
      continue;
    }
    // The extra gap goes before the first option button that is shown. If button 3 is hidden, it
    // goes before button 4, because lastPlaced is still below 3.
    if (i >= 3 && i <= 7 && lastPlaced < 3) top += kGap;  // the option group
    if (i == 8 || i == 9) top += kGap;
    places[i] = ButtonPlace{true, top, kHeight};
    top += kHeight + kGap;
    lastPlaced = i;
  }
}

}  // namespace kiv
