/*
 * Wraps the speech engine. The voice flag is set only when the engine opens with at least one
 * voice; otherwise every call is a no-op. SpeechGetVoiceCount caches the voice list, which naming,
 * selecting and finding the user's voice all index.
 */
#include "media/speech.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "platform/os/letter_case.h"
#include "platform/os/user_locale.h"
#include "platform/speech/speech_engine.h"

namespace kiv {
namespace {

// Returned when the engine fails to open.
constexpr std::int32_t kErrCannotCreateVoice = 429;

struct SpeechGlobals {
  bool voice = false;                      // created
  std::vector<speech::Voice> voiceTokens;  // the list of the last SpeechGetVoiceCount
};
SpeechGlobals speechGlobals;

}  // namespace

std::int32_t SpeechCreateVoice() {
  if (speechGlobals.voice) return 0;
  if (!speech::Open()) return kErrCannotCreateVoice;
  // An engine with no voices still returns 0, but leaves the voice flag off.
  speechGlobals.voice = !speech::ListVoices().empty();
  return 0;
}

void SpeechRelease() {
  speechGlobals.voiceTokens.clear();
  // Closes an engine that opened without voices too.
  if (speechGlobals.voice || speech::IsOpen()) speech::Close();
  speechGlobals.voice = false;
}

void SpeechSpeak(const std::u16string& text, std::int32_t flags) {
  if (!speechGlobals.voice) return;
  // Only the purge bit is passed on; kSpeakAsync changes nothing.
  speech::Speak(Utf16ToUtf8(text), (flags & kSpeakPurge) != 0);
}

std::int32_t SpeechGetVoiceCount(const std::u16string& /*required*/, const std::u16string& /*optional*/) {
  speechGlobals.voiceTokens.clear();
  if (speechGlobals.voice) speechGlobals.voiceTokens = speech::ListVoices();
  return static_cast<std::int32_t>(speechGlobals.voiceTokens.size());
}

std::u16string SpeechGetVoiceName(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= speechGlobals.voiceTokens.size()) return {};
  return Utf8ToUtf16(speechGlobals.voiceTokens[static_cast<std::size_t>(index)].name);
}

void SpeechSelectVoice(std::int32_t index) {
  if (!speechGlobals.voice || index < 0 ||
      static_cast<std::size_t>(index) >= speechGlobals.voiceTokens.size())
    return;
  speech::SelectVoice(speechGlobals.voiceTokens[static_cast<std::size_t>(index)].identifier);
}

namespace {

// The voice that names the language tag with the best priority (the first of equals); -1 when none does.
std::int32_t VoiceForTag(const std::string& tag) {
  std::int32_t best = -1;
  int bestPriority = 0;
  for (std::size_t i = 0; i < speechGlobals.voiceTokens.size(); ++i) {
    for (const speech::VoiceLanguage& language : speechGlobals.voiceTokens[i].languages) {
      if (!os::AnsiEqualIgnoringCase(language.tag, tag)) continue;
      // A lower priority value wins, and the strict comparison keeps the first of equals.
      if (best < 0 || language.priority < bestPriority) {
        best = static_cast<std::int32_t>(i);
        bestPriority = language.priority;
      }
    }
  }
  return best;
}

}  // namespace

std::int32_t SpeechFindUserVoice() {
  const os::UserLocale locale = os::GetUserLocale();
  std::vector<std::string> tags;
  if (!locale.language.empty()) {
    // Tags are tried in order: language "de" with region "AT" tries "de-AT", then "de", then "en".
    if (!locale.region.empty()) tags.push_back(locale.language + "-" + locale.region);
    tags.push_back(locale.language);
  }
  tags.push_back("en");
  for (const std::string& tag : tags) {
    const std::int32_t index = VoiceForTag(tag);
    if (index >= 0) return index;
  }
  return 0;
}

int SpeechRateToWordsPerMinute(std::int32_t rate) {
  const double clamped = std::clamp(rate, -10, 10);
  // The rate is held to -10..10. For example, 10 gives 525, 5 gives 303 and -10 gives 58.
  return static_cast<int>(std::lround(175.0 * std::pow(3.0, clamped / 10.0)));
}

void SpeechSetRate(std::int32_t rate) {
  if (speechGlobals.voice) speech::SetRate(SpeechRateToWordsPerMinute(rate));
}

void SpeechSetVolume(std::int32_t volume) {
  // The volume is held to 0..100.
  if (speechGlobals.voice) speech::SetVolume(std::clamp(volume, 0, 100));
}

}  // namespace kiv
