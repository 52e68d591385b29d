/*
 * Drives eSpeak NG in synchronous mode behind one process-wide state. Open starts the engine once
 * and keeps its sample rate. Speak synthesises the whole text into a buffer that the synth
 * callback fills, then pushes those samples into a mono mixer push stream and plays it. Until Open
 * succeeds, every other call does nothing or returns false. Close frees the stream and resets the
 * state but leaves the engine running.
 */
#include "platform/speech/speech_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/audio/mixer.h"

namespace kiv::speech {
namespace {

struct SpeechState {
  bool open = false;
  int rate = 0;  // samples per second of the engine
  audio::Handle stream = 0;
  std::vector<std::int16_t> pending;  // what the current synthesis produced
};

SpeechState& State() {
  static SpeechState state;
  return state;
}

int OnSynth(short* samples, int count, espeak_EVENT* /*events*/) {
  // Runs during espeak_Synth and appends each chunk the engine hands back; returning 0 lets
  // synthesis go on.
  if (samples != nullptr && count > 0) State().pending.insert(State().pending.end(), samples, samples + count);
  return 0;
}

// The engine's sample rate, 0 when it cannot start. It starts once per
// process and is never ended: once started again after an end, the engine's
// next end waits forever.
int EngineRate() {
  // The static initialiser makes the start happen at most once. A failed start is kept as 0, so
  // later Opens fail without trying again.
  static const int rate = [] {
    const int started = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
    if (started > 0) espeak_SetSynthCallback(&OnSynth);
    return std::max(started, 0);
  }();
  return rate;
}

}  // namespace

bool Open() {
  SpeechState& state = State();
  if (state.open) return true;
  const int rate = EngineRate();
  if (rate <= 0) return false;
  state.rate = rate;
  state.open = true;
  return true;
}

void Close() {
  SpeechState& state = State();
  if (!state.open) return;
  if (state.stream != 0) audio::StreamFree(state.stream);
  // A fresh state clears open, rate and stream; the next Open reads the rate again from the
  // engine, which is still started.
  state = SpeechState{};
}

bool IsOpen() { return State().open; }

std::vector<Voice> ListVoices() {
  std::vector<Voice> voices;
  if (!State().open) return voices;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (; list != nullptr && *list != nullptr; ++list) {
    const espeak_VOICE* voice = *list;
    Voice entry{voice->name ? voice->name : "", voice->identifier ? voice->identifier : "", {}};
    // The engine's language list: a priority byte, then a NUL-ended tag, until a zero priority.
    for (const char* at = voice->languages; at != nullptr && *at != '\0';) {
      const int priority = static_cast<unsigned char>(*at++);
      const std::string tag(at);
      entry.languages.push_back({priority, tag});
      at += tag.size() + 1;
    }
    voices.push_back(std::move(entry));
  }
  return voices;
}

bool SelectVoice(const std::string& identifier) {
  if (!State().open) return false;
  return espeak_SetVoiceByName(identifier.c_str()) == EE_OK;
}

void SetRate(int wordsPerMinute) {
  if (!State().open) return;
  espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
}

void SetVolume(int volume) {
  if (!State().open) return;
  espeak_SetParameter(espeakVOLUME, std::clamp(volume, 0, 200), 0);
}

bool Speak(const std::string& text, bool purge) {
  SpeechState& state = State();
  if (!state.open || audio::GetDevice() == -1) return false;
  // The stream is made on the first Speak at the engine's rate with one channel, and kept until
  // Close.
  if (state.stream == 0) state.stream = audio::StreamCreatePush(state.rate, 1);
  if (state.stream == 0) return false;
  state.pending.clear();
  const espeak_ERROR result =
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  if (result != EE_OK) return false;
  // The old speech is stopped only after synthesis succeeds, so a text that fails leaves the
  // playing one alone.
  if (purge) audio::ChannelStop(state.stream);
  audio::StreamPutData(state.stream, state.pending.data(), state.pending.size());
  state.pending.clear();
  return audio::ChannelPlay(state.stream, false);
}

}  // namespace kiv::speech
