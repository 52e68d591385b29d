// Where a MIDI song ends, heard through the manual output in the player's own
// mode (update threads off, Update before every device period): a looping
// song starts again at its end of track, however long its last notes ring or
// however long after them the end of track comes; a song played once lets its
// last notes die away, for a bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

using test::MidiNote;
using test::MidiSongSpec;

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kPeriod = 1024;       // frames the device takes at a time
constexpr int kWindow = 64;         // frames per level reading
constexpr float kSounding = 0.01f;  // a note's attack rises above this
constexpr float kQuiet = 0.003f;    // a released note falls below this
constexpr float kSilent = 1e-4f;    // -80 dB: nothing is heard

// The song's length in output frames: its later end of track at its tempo.
int SongFrames(const MidiSongSpec& song) {
  const double ticks = std::max(song.endTick, song.otherTrackEndTick);
  return static_cast<int>(std::lround(ticks * song.quarterMicroseconds / 96.0 * kOutputRate / 1e6));
}

// The left side's peak in each window of kWindow frames.
std::vector<float> Levels(const std::vector<float>& left) {
  std::vector<float> levels;
  for (std::size_t start = 0; start + kWindow <= left.size(); start += kWindow) {
    float peak = 0.0f;
    for (std::size_t i = start; i < start + kWindow; ++i) peak = std::max(peak, std::fabs(left[i]));
    levels.push_back(peak);
  }
  return levels;
}

// The frames where a note starts: the level rises above kSounding after it
// had fallen below kQuiet.
std::vector<int> Onsets(const std::vector<float>& left) {
  std::vector<int> onsets;
  bool quiet = true;
  const std::vector<float> levels = Levels(left);
  for (std::size_t w = 0; w < levels.size(); ++w) {
    if (quiet && levels[w] >= kSounding) {
      onsets.push_back(static_cast<int>(w) * kWindow);
      quiet = false;
    } else if (levels[w] < kQuiet) {
      quiet = true;
    }
  }
  return onsets;
}

// The longest stretch of frames in which nothing is heard.
int LongestSilence(const std::vector<float>& left) {
  int longest = 0;
  int run = 0;
  for (float value : left) {
    run = std::fabs(value) < kSilent ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The last frame in which something is heard, -1 for none.
int LastHeard(const std::vector<float>& left) {
  for (std::size_t i = left.size(); i > 0; --i) {
    if (std::fabs(left[i - 1]) >= kSilent) return static_cast<int>(i - 1);
  }
  return -1;
}

class MidiSongEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualOutput(true);
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    SetUpdateThreads(false);
    ASSERT_TRUE(MidiStreamSetFonts(0, MidiFontInit(kSoundFont)));
  }
  void TearDown() override {
    Free();
    UseManualOutput(false);
  }

  Handle Play(const MidiSongSpec& song, std::uint32_t flags) {
    const ByteList bytes = test::MakeMidiSong(song);
    const std::string path = dir_.File("song" + std::to_string(++files_) + ".mid");
    test::WriteTestFile(path, bytes);
    const Handle stream = MidiStreamCreateFile(FileRange{path, 0, bytes.size()}, flags, kOutputRate);
    if (stream != 0 && !ChannelPlay(stream, true)) return 0;
    return stream;
  }

  // The left side of the next frames, a device period at a time, each after
  // an Update as the player's loop gives it; ended (if given) is the first
  // period after which the channel no longer plays, -1 while it does.
  static std::vector<float> Hear(int frames, Handle channel = 0, int* ended = nullptr) {
    std::vector<float> left;
    std::vector<float> out(2 * kPeriod);
    if (ended) *ended = -1;
    while (static_cast<int>(left.size()) < frames) {
      Update(2 * 1000 * kPeriod / kOutputRate);
      PullOutput(out.data(), kPeriod);
      for (int i = 0; i < kPeriod; ++i) left.push_back(out[2 * static_cast<std::size_t>(i)]);
      if (ended && *ended < 0 && ChannelIsActive(channel) != kActivePlaying) {
        *ended = static_cast<int>(left.size());
      }
    }
    return left;
  }

  test::TempDir dir_;
  int files_ = 0;
};

struct LoopCase {
  const char* name;
  MidiSongSpec song;
};

// A looping song's next pass starts at its end of track, within a device
// period, pass after pass; between passes there is no more silence than one
// pass played alone holds before its end of track.
TEST_F(MidiSongEnd, ALoopingSongStartsAgainAtItsEndOfTrack) {
  const LoopCase cases[] = {
      {"the release rings over the end of track", {.notes = {MidiNote{0, 24}}, .endTick = 96}},
      {"the end of track long after the last note", {.notes = {MidiNote{0, 24}}, .endTick = 384}},
      {"the end of track in the other track, at a slower tempo",
       {.quarterMicroseconds = 1000000, .notes = {MidiNote{0, 24}}, .endTick = 24, .otherTrackEndTick = 96}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int song = SongFrames(c.song);
    const Handle once = Play(c.song, 0);
    ASSERT_NE(once, 0u);
    std::vector<float> alone = Hear(song);
    alone.resize(static_cast<std::size_t>(song));
    ASSERT_TRUE(StreamFree(once));

    const Handle looping = Play(c.song, kFlagLoop);
    ASSERT_NE(looping, 0u);
    const std::vector<float> heard = Hear(song * 7 / 2);
    ASSERT_TRUE(StreamFree(looping));
    const std::vector<int> onsets = Onsets(heard);
    if (onsets.size() < 3) {
      ADD_FAILURE() << onsets.size() << " passes heard";
      continue;
    }
    EXPECT_LT(onsets[0], kPeriod);
    for (std::size_t k = 1; k < onsets.size(); ++k) {
      EXPECT_NEAR(onsets[k] - onsets[k - 1], song, kPeriod) << "pass " << k + 1;
    }
    EXPECT_LE(LongestSilence(heard), LongestSilence(alone) + kPeriod);
  }
}

struct OnceCase {
  const char* name;
  MidiSongSpec song;
  int heardPastEnd;  // frames after the end of track with the note still heard
  int endsBy;        // frames after the end of track by which the channel stopped
};

// A song played once goes on past its end of track while its last notes
// ring, then stops: once they died away, or after two seconds for a note
// held without end.
TEST_F(MidiSongEnd, ASongPlayedOnceLetsItsLastNotesDieAway) {
  const OnceCase cases[] = {
      {"the note-off at the end of track", {.notes = {MidiNote{0, 24}}, .endTick = 24}, kOutputRate / 4,
       kOutputRate * 3 / 2},
      {"a note held past the end of track", {.notes = {MidiNote{0, -1}}, .endTick = 24}, kOutputRate,
       2 * kOutputRate + 2 * kPeriod},
  };
  for (const OnceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int song = SongFrames(c.song);
    const Handle stream = Play(c.song, 0);
    ASSERT_NE(stream, 0u);
    int ended = -1;
    const std::vector<float> heard = Hear(song + 3 * kOutputRate, stream, &ended);
    ASSERT_TRUE(StreamFree(stream));
    EXPECT_GT(LastHeard(heard), song + c.heardPastEnd);
    EXPECT_GE(ended, 0) << "still playing";
    EXPECT_LE(ended, song + c.endsBy);
  }
}

// The notes sounding at a loop's wrap die away in their release: a note
// released at the end of track rings on into the silent start of the next
// pass, and a note held over the end of track (an organ, which does not fade,
// on a key the start does not strike again) does not sound on into the passes
// that follow.
TEST_F(MidiSongEnd, ALoopingSongReleasesTheNotesSoundingAtTheWrap) {
  // The RMS of the left side over [from, to) seconds of the pass.
  const auto rms = [](const std::vector<float>& heard, int passFrames, int pass, double from, double to) {
    const int first = pass * passFrames + static_cast<int>(from * kOutputRate);
    const int last = pass * passFrames + static_cast<int>(to * kOutputRate);
    double sum = 0.0;
    for (int i = first; i < last; ++i) sum += static_cast<double>(heard[i]) * heard[i];
    return std::sqrt(sum / (last - first));
  };

  const MidiSongSpec ringing{.notes = {MidiNote{48, 48, 67}}, .endTick = 96};
  const int ringingFrames = SongFrames(ringing);
  const Handle first = Play(ringing, kFlagLoop);
  ASSERT_NE(first, 0u);
  const std::vector<float> rung = Hear(ringingFrames * 3);
  EXPECT_LT(rms(rung, ringingFrames, 0, 0.0, 0.1), kSilent);
  for (int pass = 1; pass < 3; ++pass) EXPECT_GT(rms(rung, ringingFrames, pass, 0.0, 0.1), 10 * kSilent) << pass;
  ASSERT_TRUE(StreamFree(first));

  const MidiSongSpec held{.program = 16, .notes = {MidiNote{0, 24, 60}, MidiNote{48, -1, 67}}, .endTick = 96};
  const int heldFrames = SongFrames(held);
  const Handle second = Play(held, kFlagLoop);
  ASSERT_NE(second, 0u);
  const std::vector<float> heard = Hear(heldFrames * 10);
  const double firstPass = rms(heard, heldFrames, 0, 0.0, 0.5);
  for (int pass = 1; pass < 10; ++pass) EXPECT_LT(rms(heard, heldFrames, pass, 0.0, 0.5), firstPass * 1.1) << pass;
}

// A looping song without length plays its first block and ends, rather than
// wrapping at every block.
TEST_F(MidiSongEnd, ALoopingSongWithoutLengthEnds) {
  ByteList unreadable{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'X', 'X', 'X', 'X'};
  const struct {
    const char* name;
    ByteList bytes;
  } cases[] = {
      {"an end of track at tick 0", test::MakeMidiSong(MidiSongSpec{.notes = {}, .endTick = 0})},
      {"a file the synthesiser cannot read", unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File("empty" + std::to_string(++files_) + ".mid");
    test::WriteTestFile(path, c.bytes);
    const Handle stream = MidiStreamCreateFile(FileRange{path, 0, c.bytes.size()}, kFlagLoop, kOutputRate);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(ChannelPlay(stream, true));
    int ended = -1;
    Hear(kOutputRate / 2, stream, &ended);
    ASSERT_TRUE(StreamFree(stream));
    EXPECT_GE(ended, 0) << "still playing";
  }
}

}  // namespace
}  // namespace kiv::audio
