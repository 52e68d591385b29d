/*
 * Builds sound files byte by byte into a fresh ByteList for the audio tests. WAV fields go through
 * PutLe, MIDI fields through PutBe, and MOD header fields are set by index. MakeMidiSong gathers
 * timed events for each track, and PutTrack sorts them, turns absolute ticks into variable-length
 * deltas and puts the MTrk length in front, so notes may be given in any order. No state is shared
 * between calls.
 */
#include "support/sound_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace kiv::test {
namespace {

// Writes the low `width` bytes of value, lowest first; higher bytes are dropped, so width 2 keeps
// only a 16-bit field.
void PutLe(ByteList& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the same bytes as PutLe, highest first, as MIDI needs: PutBe(bytes, 6, 4) gives 00 00 00
// 06.
void PutBe(ByteList& bytes, std::uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Copies the text without its terminating zero, so "RIFF" adds four bytes.
void PutText(ByteList& bytes, const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text)); }

// A MIDI variable-length quantity: 7 bits a byte, the high bit on all but the last.
void PutVarLength(ByteList& bytes, std::uint32_t value) {
  // Five groups of 7 bits cover all 32 bits of the value.
  std::uint8_t groups[5];
  int count = 0;
  // Collects the groups lowest first; the do loop still emits one zero byte for value 0.
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) bytes.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  bytes.push_back(groups[0]);
}

using TimedEvent = std::pair<int, ByteList>;  // tick, event bytes

// An MTrk chunk of the events in time order, closed by its end of track.
void PutTrack(ByteList& bytes, std::vector<TimedEvent> events, int endTick) {
  // stable_sort keeps events of the same tick in the order given. A program change at tick 0 stays
  // ahead of a note-on at tick 0, and a note-off stays ahead of a later note-on at the same tick.
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.first < b.first; });
  // The end of track goes at endTick, or at the last event's tick if that is later, so its delta
  // is never negative.
  events.push_back({std::max(endTick, events.empty() ? 0 : events.back().first), ByteList{0xFF, 0x2F, 0x00}});
  ByteList track;
  int now = 0;
  for (const auto& [tick, event] : events) {
    // Deltas are taken from the previous event; the sorted order keeps tick - now at zero or
    // above.
    PutVarLength(track, static_cast<std::uint32_t>(tick - now));
    track.insert(track.end(), event.begin(), event.end());
    now = tick;
  }
  PutText(bytes, "MTrk");
  // The chunk length counts the event bytes only, not the tag or the length field.
  PutBe(bytes, static_cast<std::uint32_t>(track.size()), 4);
  bytes.insert(bytes.end(), track.begin(), track.end());
}

}  // namespace

ByteList MakeToneWav(const ToneSpec& tone) {
  // The frame count is truncated: the defaults of 0.5 s at 44100 Hz give 22050 frames, which are
  // 44100 data bytes in mono.
  const auto frames = static_cast<std::uint32_t>(tone.seconds * tone.rate);
  const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(tone.channels) * 2;
  ByteList bytes;
  PutText(bytes, "RIFF");
  // The RIFF size is the file length less 8: the 36 header bytes that follow plus the data.
  PutLe(bytes, 36 + dataBytes, 4);
  PutText(bytes, "WAVEfmt ");
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);  // PCM
  PutLe(bytes, static_cast<std::uint32_t>(tone.channels), 2);
  PutLe(bytes, static_cast<std::uint32_t>(tone.rate), 4);
  // The byte rate, then the block align (bytes per frame), then the bits per sample.
  PutLe(bytes, static_cast<std::uint32_t>(tone.rate * tone.channels * 2), 4);
  PutLe(bytes, static_cast<std::uint32_t>(tone.channels * 2), 2);
  PutLe(bytes, 16, 2);
  PutText(bytes, "data");
  PutLe(bytes, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The phase comes from the sample index, so the tone starts at zero; the same 16-bit value
    // goes to every channel of the frame.
    const double value = tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * i / tone.rate);
    // Scales full scale to 32767; the default amplitude of 0.5 gives a peak of 16384 (lround of
    // 16383.5).
    const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
    for (int c = 0; c < tone.channels; ++c) PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
  }
  return bytes;
}

// The data size is four bytes per value; the header fixes mono 32-bit float at 44100 Hz.
ByteList MakeFloatWav(const std::vector<float>& values) {
  const auto dataBytes = static_cast<std::uint32_t>(values.size() * 4);
  ByteList bytes;
  PutText(bytes, "RIFF");
  PutLe(bytes, 36 + dataBytes, 4);
  PutText(bytes, "WAVEfmt ");
  PutLe(bytes, 16, 4);
  PutLe(bytes, 3, 2);  // IEEE float
  PutLe(bytes, 1, 2);
  PutLe(bytes, 44100, 4);
  PutLe(bytes, 44100 * 4, 4);
  PutLe(bytes, 4, 2);
  PutLe(bytes, 32, 2);
  PutText(bytes, "data");
  PutLe(bytes, dataBytes, 4);
  for (float value : values) {
    std::uint32_t bits = 0;
    // Takes the float's bit pattern as an integer, so PutLe can store it little-endian unchanged.
    std::memcpy(&bits, &value, sizeof bits);
    PutLe(bytes, bits, 4);
  }
  return bytes;
}

// Layout: a 20-byte title, 31 sample headers of 30 bytes, the song length, the restart byte, 128
// order bytes, the "M.K." tag, one pattern, then the sample data.
ByteList MakeTinyMod() {
  ByteList bytes(20, 0);  // title
  constexpr int kSampleWords = 32;
  for (int s = 0; s < 31; ++s) {
    ByteList header(30, 0);
    if (s == 0) {
      header[22] = 0;
      // 32 words are the 64 bytes of sample data written at the end.
      header[23] = kSampleWords;  // length in words, big-endian
      header[25] = 64;            // volume
      header[27] = 0;             // loop start
      header[28] = 0;
      header[29] = kSampleWords;  // loop length
    } else {
      header[29] = 1;  // an unused sample loops one word, as trackers write it
    }
    bytes.insert(bytes.end(), header.begin(), header.end());
  }
  // A single order entry; with the order table all zero, the song plays pattern 0 once.
  bytes.push_back(1);    // song length
  bytes.push_back(127);  // restart
  bytes.insert(bytes.end(), 128, 0);
  PutText(bytes, "M.K.");
  // A pattern is 64 rows of 4 channels, each cell 4 bytes: 1024 bytes in all.
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      if (row == 0 && channel == 0) {
        const std::uint32_t period = 428;  // C-2
        const std::uint32_t sample = 1;
        // In a cell, the sample number's high nibble shares the first byte with the period's top 4
        // bits; its low nibble goes to the top of the third byte. Sample 1 at period 428 (0x1AC)
        // gives 01 AC 10 00.
        bytes.push_back(static_cast<std::uint8_t>((sample & 0xF0) | (period >> 8)));
        bytes.push_back(static_cast<std::uint8_t>(period & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample & 0x0F) << 4));
        bytes.push_back(0);
      } else {
        bytes.insert(bytes.end(), 4, 0);
      }
    }
  }
  // The first 32 bytes are 100 and the next 32 are -100 (stored as 156): one square cycle per
  // loop.
  for (int i = 0; i < kSampleWords * 2; ++i) bytes.push_back(static_cast<std::uint8_t>(i < kSampleWords ? 100 : -100));
  return bytes;
}

// A fixed format-0 file. Every delta is below 128, so each fits in one byte with no
// variable-length encoding.
ByteList MakeTinyMidi() {
  ByteList track;
  const std::uint8_t events[] = {
      0x00, 0xC0, 0x00,        // program 0
      0x00, 0x90, 0x3C, 0x64,  // note on, middle C
      0x60, 0x80, 0x3C, 0x40,  // 96 ticks later, note off
      0x00, 0xFF, 0x2F, 0x00,  // end of track
  };
  track.insert(track.end(), std::begin(events), std::end(events));
  ByteList bytes;
  PutText(bytes, "MThd");
  PutBe(bytes, 6, 4);
  PutBe(bytes, 0, 2);   // format 0
  PutBe(bytes, 1, 2);   // one track
  // The file has no tempo event, so the MIDI default of 120 bpm applies, and the 0x60 delta of 96
  // ticks is one quarter note, half a second.
  PutBe(bytes, 96, 2);  // ticks per quarter note
  PutText(bytes, "MTrk");
  PutBe(bytes, static_cast<std::uint32_t>(track.size()), 4);
  bytes.insert(bytes.end(), track.begin(), track.end());
  return bytes;
}

ByteList MakeMidiSong(const MidiSongSpec& song) {
  ByteList bytes;
  PutText(bytes, "MThd");
  PutBe(bytes, 6, 4);
  PutBe(bytes, 1, 2);   // format 1
  PutBe(bytes, 2, 2);   // two tracks
  PutBe(bytes, 96, 2);  // ticks per quarter note
  // Microseconds per quarter note, stored as the three bytes of the FF 51 meta event; 500000 is
  // 0x07A120.
  const auto tempo = static_cast<std::uint32_t>(song.quarterMicroseconds);
  PutTrack(bytes,
           {{0, ByteList{0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                         static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)}}},
           song.otherTrackEndTick);
  // The program change sits at tick 0, and the stable sort keeps it ahead of the notes that start
  // there.
  std::vector<TimedEvent> notes{{0, ByteList{0xC0, static_cast<std::uint8_t>(song.program)}}};
  for (const MidiNote& note : song.notes) {
    const auto key = static_cast<std::uint8_t>(note.key);
    notes.push_back({note.startTick, ByteList{0x90, key, 0x64}});
    // A negative length leaves out the note-off, so the note sounds until the track ends.
    if (note.lengthTicks >= 0) notes.push_back({note.startTick + note.lengthTicks, ByteList{0x80, key, 0x40}});
  }
  PutTrack(bytes, std::move(notes), song.endTick);
  return bytes;
}

}  // namespace kiv::test
