// The voice the start window speaks with when "SETTINGS.INI" names none: the
// one of the user's language, from the locale, else English. The speech
// engine's real voice list; only the speaking itself is recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_encoding.h"
#include "dialogs/player_settings.h"
#include "media/speech.h"
#include "player/shell_state.h"
#include "player/start_window_fixture.h"
#include "player/start_window_voice.h"

namespace kiv {
namespace {

using test::StartWindowTest;
using test::WriteTestFile;

class DefaultVoice : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      savedLocale_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    StartWindowDevices& d = startWindowDevices;
    d.SpeechCreateVoice = [] { return kiv::SpeechCreateVoice(); };
    d.SpeechGetVoiceCount = [] { return kiv::SpeechGetVoiceCount(u"", u""); };
    d.SpeechFindUserVoice = [] { return kiv::SpeechFindUserVoice(); };
    d.SpeechSelectVoice = [this](std::int32_t index) {
      selected = Utf16ToUtf8(kiv::SpeechGetVoiceName(index));
      kiv::SpeechSelectVoice(index);
    };
    d.SpeechRelease = [] { kiv::SpeechRelease(); };
  }
  void TearDown() override {
    StartWindowTest::TearDown();
    for (const auto& [name, value] : savedLocale_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // A fresh run of the start window with the voice on; the name of the voice it selected.
  std::string FirstVoice(const std::optional<std::string>& settings) {
    if (frmStart.IsLoaded()) frmStart.Unload();
    ReleaseVoice();
    shell.Reset();
    playerSettings.Reset();
    selected.clear();
    std::filesystem::remove_all(SettingsIni());
    if (settings) {
      std::filesystem::create_directories(UserFolder());
      WriteTestFile(SettingsIni(), *settings);
    }
    Start("[Main Menu]\r\nVoice=-1\r\n");
    return selected;
  }

  std::string selected;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> savedLocale_;
};

TEST_F(DefaultVoice, SettingsWithoutAVoiceTakeTheUsersLanguageElseEnglish) {
  const struct {
    const char* variable;
    const char* locale;
    const char* voice;
  } cases[] = {
      {"LANG", "de_DE.UTF-8", "German"},
      {"LANG", "en_US.UTF-8", "English (America)"},
      {"LC_MESSAGES", "en_GB.UTF-8", "English (Great Britain)"},
      {"LC_ALL", "fr_BE.UTF-8", "French (Belgium)"},
      {"LANG", "fr_CA.UTF-8", "French (France)"},  // no voice of the region: the language's best
      {"LANG", "C", "English (Great Britain)"},
      {"LANG", "", "English (Great Britain)"},
      {"LANG", "tlh_XX.UTF-8", "English (Great Britain)"},  // no voice speaks it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    setenv(c.variable, c.locale, 1);
    EXPECT_EQ(FirstVoice(std::nullopt), c.voice);
    EXPECT_EQ(FirstVoice("[Voice]\r\nRate=2\r\n"), c.voice);  // other keys, still no voice named
    unsetenv(c.variable);
  }
}

TEST_F(DefaultVoice, AVoiceTheSettingsNameIsKept) {
  setenv("LANG", "de_DE.UTF-8", 1);
  const std::string voice = FirstVoice("[Voice]\r\nIndex=0\r\n");
  EXPECT_EQ(voice, Utf16ToUtf8(SpeechGetVoiceName(0)));
  EXPECT_NE(voice, "German");
}

TEST_F(DefaultVoice, AVoiceReleasedForAGameAndCreatedAgainIsReleasedAtQuit) {
  Start("[Main Menu]\r\nVoice=0\r\n");
  frmStart.buttonAction_Click(0);  // with the voice off, the game goes without it
  EXPECT_EQ(Calls("StartGame"), std::vector<std::string>{"StartGame []"});
  frmStart.Show();  // the game is over: the next activation creates the voice again
  frmStart.buttonAction_Click(9);  // quit releases it again
  EXPECT_FALSE(frmStart.IsLoaded());
  EXPECT_EQ(SpeechCreateVoice(), 0);  // and it can still be created
  SpeechRelease();
}

}  // namespace
}  // namespace kiv
