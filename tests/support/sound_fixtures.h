#pragma once
// Small sounds for the audio tests and benchmarks, made on the fly: a sine
// tone as a 16-bit PCM WAV, given values as a float WAV, a one-pattern
// four-channel MOD and a one-note MIDI.
#include <cstdint>
#include <vector>

#include "core/byte_list.h"

namespace kiv::test {

struct ToneSpec {
  double frequency = 440.0;  // Hz
  double seconds = 0.5;
  int rate = 44100;
  int channels = 1;  // every channel carries the same tone
  double amplitude = 0.5;  // of full scale
};

ByteList MakeToneWav(const ToneSpec& tone);
// A mono 32-bit float WAV at 44,100 Hz holding exactly these values.
ByteList MakeFloatWav(const std::vector<float>& values);
// A looping square-wave sample played at C-2 on the first channel for one
// pattern (64 rows at speed 6, about 7.7 s).
ByteList MakeTinyMod();
// Format 0, one track: program 0, middle C for half a second at 120 bpm.
ByteList MakeTinyMidi();

// A MIDI song, format 1 at 96 ticks per quarter note: a first track setting
// the tempo at tick 0 and ending at otherTrackEndTick, and a track of notes
// on channel 0 (in the program given) ending at endTick. The song lasts as long as its
// later end of track.
struct MidiNote {
  int startTick = 0;
  int lengthTicks = 48;  // negative: held, no note-off
  int key = 60;
};
struct MidiSongSpec {
  int quarterMicroseconds = 500000;  // 120 bpm
  int program = 0;                   // acoustic grand piano
  std::vector<MidiNote> notes;
  int endTick = 96;
  int otherTrackEndTick = 0;
};
ByteList MakeMidiSong(const MidiSongSpec& song);

}  // namespace kiv::test
