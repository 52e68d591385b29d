// The Music commands run from scripts on the mixer without output: what the
// music list holds, which channels play, loop, fade and where they stand.
#include <cmath>

#include "audio_commands_fixture.h"
#include "script/waits.h"

namespace kiv::test {
namespace {

// Raised when a script reads the primary song's time, or waits on it, while the music list is
// empty.
constexpr char kNoPrimary[] = "There is currently no primary song playing right now.";
// Raised when a script assigns Music.Playing or Music.PlayingPrimary; kNoLengthChange is raised
// when it assigns Music.Length while sound is on.
constexpr char kNotThisWay[] = "You cannot directly play music this way. Use Play Music.";
constexpr char kNoLengthChange[] =
    "You cannot alter the length of a song. Consider using a timer, stop the music, and restart it.";

// Registers three music entries and one sample sound before each test. The helpers read channel
// state straight from the mixer, so the assertions never depend on script output.
class MusicCommandsTest : public AudioCommandsTest {
 protected:
  void SetUp() override {
    // The base SetUp must run first so the audio fixture exists before any entry is added.
    AudioCommandsTest::SetUp();
    theme_ = AddMusic(u"Theme");
    battle_ = AddMusic(u"Battle");
    rain_ = AddMusic(u"Rain");
    // Beep is added as a sample, not as music, which is what makes Music.Play refuse it in the
    // error cases.
    beep_ = AddSound(u"Beep", kSoundKindSample, {Tone(0.2)});
  }

  // Turns a script array into its texts in order so list results compare as plain vectors; an
  // empty array gives an empty vector.
  static std::vector<std::u16string> Texts(const Variant& list) {
    std::vector<std::u16string> texts;
    for (const Variant& element : list.Elements()) texts.push_back(element.AsText());
    return texts;
  }
  static bool Loops(std::int32_t sound) {
    return (audio::ChannelFlags(ChannelOf(sound), 0, 0) & audio::kFlagLoop) != 0;
  }
  static float Attribute(std::int32_t sound, int attribute) {
    // Starts at -1 so a failed attribute read shows up as -1 rather than as a plausible volume or
    // frequency.
    float value = -1.0f;
    audio::ChannelGetAttribute(ChannelOf(sound), attribute, value);
    return value;
  }

  std::int32_t theme_ = -1;
  // Starts at -1 until SetUp stores the handle that AddMusic or AddSound returns. Each handle is
  // passed to ChannelOf, and it indexes soundSets directly.
  std::int32_t battle_ = -1;
  std::int32_t rain_ = -1;
  std::int32_t beep_ = -1;
};

TEST_F(MusicCommandsTest, PlayingTheListThatPlaysChangesNothing) {
  RunScript(u"Music.Play(\"Theme\")");
  Listen(0.3);
  // The volume is lowered outside any script, so a restart or a reset to the default of 1 would
  // show in the checks below.
  audio::ChannelSetAttribute(ChannelOf(theme_), audio::kAttribVolume, 0.25f);
  const double before = SecondsIn(theme_);
  ASSERT_GT(before, 0.25);

  // Neither a bare replay nor one with a 500 fade and "no" options may touch position, volume or
  // sliding while Theme is the only song.
  RunScript(u"Music.Play(\"Theme\")");
  RunScript(u"Music.Play(\"Theme\", 500, 1, 1, \"no\", \"no\", \"no\")");

  EXPECT_DOUBLE_EQ(SecondsIn(theme_), before);
  EXPECT_FLOAT_EQ(Attribute(theme_, audio::kAttribVolume), 0.25f);
  EXPECT_FALSE(audio::ChannelIsSliding(ChannelOf(theme_), audio::kAttribVolume));
  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{theme_}));
}

TEST_F(MusicCommandsTest, PlayingOneSongStopsTheOthersAndLoopsItFromItsStart) {
  // Builds a two-song list, which the following Play of Theme alone must replace.
  RunScript(u"Music.Play(\"Battle\")\r\nMusic.Play(\"Rain\", 0, 1, 1, \"yes\", \"no\", \"no\")");
  RunScript(u"Music.Play(\"Theme\")");
  Listen(0.3);
  // Battle has already played and stopped, yet playing it again must start it at 0 seconds, not
  // where its channel stood, and loop it by default.
  RunScript(u"Music.Play(\"Battle\")");

  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{battle_}));
  EXPECT_EQ(audio::ChannelIsActive(ChannelOf(theme_)), audio::kActiveStopped);
  EXPECT_EQ(audio::ChannelIsActive(ChannelOf(rain_)), audio::kActiveStopped);
  EXPECT_TRUE(Playing(battle_));
  EXPECT_TRUE(Loops(battle_));
  EXPECT_DOUBLE_EQ(SecondsIn(battle_), 0.0);
  EXPECT_GT(Listen(0.1), 0.1);
}

TEST_F(MusicCommandsTest, TheSixFixedArgumentsFollowTheNames) {
  struct Case {
    const char16_t* script;  // run after Theme started alone
    std::vector<const char16_t*> playing;
    bool lastLoops;
    float volume;     // of the last song
    float frequency;  // of the last song, Hz
    bool fading;
  };
  // The six trailing values are fade, volume, speed, keep-others, play-once and resume, as the
  // expectations show. "yes" in the fourth keeps Theme, "yes" in the fifth turns the loop off, 2
  // as speed doubles 44100 to 88200 Hz, and a 400 fade starts the volume at 0 and slides it.
  const Case cases[] = {
      {u"Music.Play(\"Battle\", \"Rain\", 0, 1, 1, \"yes\", \"no\", \"no\")",
       {u"Theme", u"Battle", u"Rain"},
       true,
       1.0f,
       44100.0f,
       false},
      {u"Music.Play(\"Battle\", \"Rain\", 0, 1, 1, \"no\", \"no\", \"no\")",
       {u"Battle", u"Rain"},
       true,
       1.0f,
       44100.0f,
       false},
      {u"Music.Play(\"Rain\", 0, 0.5, 2, \"no\", \"yes\", \"no\")", {u"Rain"}, false, 0.5f, 88200.0f, false},
      {u"Music.Play(\"Rain\", 400, 1, 1, \"no\", \"no\", \"no\")", {u"Rain"}, true, 0.0f, 44100.0f, true},
      // Two to six arguments leave no room for a name: nothing happens.
      {u"Music.Play(\"Rain\", 0, 1, 1, \"no\", \"no\")", {u"Theme"}, true, 1.0f, 44100.0f, false},
      {u"Music.Play(\"Rain\", \"Battle\")", {u"Theme"}, true, 1.0f, 44100.0f, false},
  };
  for (const Case& c : cases) {
    // Restarting Theme alone gives every case the same starting list.
    RunScript(u"Music.Stop\r\nMusic.Play(\"Theme\")");
    ASSERT_EQ(ErrorOfScript(c.script), "") << Utf16ToUtf8(c.script);
    const Variant playing = RunScript(u"Return(Music.Playing)");
    EXPECT_EQ(Texts(playing), std::vector<std::u16string>(c.playing.begin(), c.playing.end()))
        << Utf16ToUtf8(c.script);
    // The last named song sits at the back of the list, so the per-song checks apply to it.
    const std::int32_t last = MusicList().back();
    EXPECT_TRUE(Playing(last)) << Utf16ToUtf8(c.script);
    EXPECT_EQ(Loops(last), c.lastLoops) << Utf16ToUtf8(c.script);
    EXPECT_FLOAT_EQ(Attribute(last, audio::kAttribVolume), c.volume) << Utf16ToUtf8(c.script);
    EXPECT_FLOAT_EQ(Attribute(last, audio::kAttribFrequency), c.frequency) << Utf16ToUtf8(c.script);
    EXPECT_EQ(audio::ChannelIsSliding(ChannelOf(last), audio::kAttribVolume), c.fading)
        << Utf16ToUtf8(c.script);
    // The primary song is the first entry of Music.Playing. It is Theme when Theme was kept or in
    // the no-op cases, and otherwise the first named song.
    EXPECT_EQ(RunScript(u"Return(Music.PlayingPrimary)"), Variant::Text(c.playing.front()));
  }
}

TEST_F(MusicCommandsTest, ResumeGoesOnFromWhereTheChannelStands) {
  RunScript(u"Music.Play(\"Theme\")");
  // Lets 0.4 seconds of Theme play so its channel stands there when Battle replaces it.
  Listen(0.4);
  RunScript(u"Music.Play(\"Battle\")");
  // With "yes" as sixth value Theme goes on from its channel's position, within 0.05 s of 0.4.
  // With "no" in the next script it starts again at 0.
  RunScript(u"Music.Play(\"Theme\", 0, 1, 1, \"no\", \"no\", \"yes\")");
  EXPECT_NEAR(SecondsIn(theme_), 0.4, 0.05);
  RunScript(u"Music.Play(\"Battle\")\r\nMusic.Play(\"Theme\", 0, 1, 1, \"no\", \"no\", \"no\")");
  EXPECT_DOUBLE_EQ(SecondsIn(theme_), 0.0);
}

TEST_F(MusicCommandsTest, WrongNamesAndSoundsRaiseTheirMessages) {
  struct Case {
    const char16_t* script;
    const char* error;
  };
  const Case cases[] = {
      {u"Music.Play(\"Beep\")", "Cannot play \"Beep\" as it is set to be played as a sound and not music."},
      {u"Music.Play(\"Nothing\")", "Sound/Music \"Nothing\" does not exist."},
      {u"Music.Seek(\"Nothing\", 5)", "Sound/Music \"Nothing\" does not exist."},
      {u"Music.Play(\"Theme\", 0, 1, 1, \"maybe\", \"no\", \"no\")", "Boolean \"maybe\" is invalid."},
      {u"Music.StopSpecific(\"Nothing\", 0)", "Sound/Music \"Nothing\" does not exist."},
  };
  // Each script must raise exactly its message; an unknown name gives the same text for Play, Seek
  // and StopSpecific.
  for (const Case& c : cases) EXPECT_EQ(ErrorOfScript(c.script), c.error) << Utf16ToUtf8(c.script);
}

TEST_F(MusicCommandsTest, WithTheSoundSwitchOffTheListIsKeptAndNothingSounds) {
  // With the switch off, Play still records both songs but starts no channel, and the reads below
  // report 0.
  soundGlobals.soundEnabled = false;
  RunScript(u"Music.Play(\"Theme\")\r\nMusic.Play(\"Battle\", 0, 1, 1, \"yes\", \"no\", \"no\")");
  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{theme_, battle_}));
  EXPECT_FALSE(Playing(theme_));
  EXPECT_DOUBLE_EQ(Listen(0.2), 0.0);
  struct Case {
    const char16_t* script;
    Variant result;
  };
  const Case cases[] = {
      {u"Return(Music.Length(\"Theme\"))", Variant::Long(0)},
      {u"Return(Music.Time(\"Theme\"))", Variant::Long(0)},
      {u"Return(Music.TimePrimary)", Variant::Long(0)},
      {u"Music.Stop\r\nReturn(Music.PlayingPrimary)", Variant::Text(u"Theme")},
      {u"Music.StopSpecific(\"Theme\", 0)\r\nReturn(Music.PlayingPrimary)", Variant::Text(u"Theme")},
  };
  // Stop and StopSpecific leave the list as it was, so PlayingPrimary still names Theme after each
  // of them.
  for (const Case& c : cases) EXPECT_EQ(RunScript(c.script), c.result) << Utf16ToUtf8(c.script);
  // Unlike with sound on, assigning Music.Length raises nothing while the switch is off.
  EXPECT_EQ(ErrorOfScript(u"SET Music.Length(\"Theme\") = 5"), "");
}

TEST_F(MusicCommandsTest, MemorizedMusicComesBackWhereItStood) {
  // Theme loops by default, while Battle is added with "yes" as fifth value and so plays once; the
  // memory must keep both states.
  RunScript(u"Music.Play(\"Theme\")\r\nMusic.Play(\"Battle\", 0, 1, 1, \"yes\", \"yes\", \"no\")");
  Listen(0.5);
  RunScript(u"Music.Memorize");
  const double themeAt = SecondsIn(theme_);
  // Memorize keeps one entry per song in the list.
  ASSERT_EQ(gameState.memorizedMusic.size(), 2u);

  RunScript(u"Music.Play(\"Rain\")");
  Listen(0.2);
  // A fade of 0 restores the list at once, stops Rain, and puts Theme back within 0.03 s of where
  // it stood when memorized.
  RunScript(u"Music.PlayMemorized(0)");

  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{theme_, battle_}));
  EXPECT_EQ(audio::ChannelIsActive(ChannelOf(rain_)), audio::kActiveStopped);
  EXPECT_TRUE(Playing(theme_));
  EXPECT_TRUE(Playing(battle_));
  EXPECT_NEAR(SecondsIn(theme_), themeAt, 0.03);
  EXPECT_TRUE(Loops(theme_));
  EXPECT_FALSE(Loops(battle_));

  // With a 300 fade, Theme's volume slides instead of jumping.
  RunScript(u"Music.Play(\"Rain\")\r\nMusic.PlayMemorized(300)");
  EXPECT_TRUE(audio::ChannelIsSliding(ChannelOf(theme_), audio::kAttribVolume));
}

TEST_F(MusicCommandsTest, AnEmptyMemoryStopsAllMusicAtOnce) {
  // Memorize runs before any song plays, so the memory is empty.
  RunScript(
      u"Music.Memorize\r\nMusic.Play(\"Theme\")\r\nMusic.Play(\"Battle\", 0, 1, 1, \"yes\", \"no\", \"no\")");
  ASSERT_TRUE(Playing(theme_));
  // Restoring an empty memory clears the list, and despite the 500 fade both channels are already
  // stopped.
  RunScript(u"Music.PlayMemorized(500)");
  EXPECT_TRUE(MusicList().empty());
  EXPECT_EQ(audio::ChannelIsActive(ChannelOf(theme_)), audio::kActiveStopped);
  EXPECT_EQ(audio::ChannelIsActive(ChannelOf(battle_)), audio::kActiveStopped);
}

TEST_F(MusicCommandsTest, PlayingNamesTheSongsInStartOrder) {
  // With nothing played the result is still an array, only empty, and PlayingPrimary reads as
  // empty text.
  EXPECT_TRUE(Texts(RunScript(u"Return(Music.Playing)")).empty());
  EXPECT_TRUE(RunScript(u"Return(Music.Playing)").IsArray());
  EXPECT_EQ(RunScript(u"Return(Music.PlayingPrimary)"), Variant::Text(u""));
  // Rain starts first, then Theme and Battle are added with "yes", so the names come back in start
  // order.
  RunScript(u"Music.Play(\"Rain\")\r\nMusic.Play(\"Theme\", \"Battle\", 0, 1, 1, \"yes\", \"no\", \"no\")");
  EXPECT_EQ(Texts(RunScript(u"Return(Music.Playing)")),
            (std::vector<std::u16string>{u"Rain", u"Theme", u"Battle"}));
  // A sound refused as music leaves no place behind.
  EXPECT_NE(ErrorOfScript(u"Music.Play(\"Beep\", 0, 1, 1, \"yes\", \"no\", \"no\")"), "");
  EXPECT_EQ(Texts(RunScript(u"Return(Music.Playing)")),
            (std::vector<std::u16string>{u"Rain", u"Theme", u"Battle"}));
}

TEST_F(MusicCommandsTest, StopTakesAllOrTheNamedSongs) {
  struct Case {
    const char16_t* script;
    std::vector<const char16_t*> left;
    bool themeFades;
  };
  // Music.Stop with no value, with 0 or with 300 empties the list. StopSpecific takes names before
  // its fade value, and with a single argument it stops nothing.
  const Case cases[] = {
      {u"Music.Stop", {}, false},
      {u"Music.Stop(0)", {}, false},
      {u"Music.Stop(300)", {}, true},
      {u"Music.StopSpecific(\"Theme\", \"Rain\", 0)", {u"Battle"}, false},
      {u"Music.StopSpecific(\"Theme\", 300)", {u"Battle", u"Rain"}, true},
      {u"Music.StopSpecific(\"Theme\")", {u"Theme", u"Battle", u"Rain"}, false},
  };
  for (const Case& c : cases) {
    // All three songs start without fades before each case, and the size check guards that setup.
    RunScript(u"Music.Play(\"Theme\", \"Battle\", \"Rain\", 0, 1, 1, \"no\", \"no\", \"no\")");
    ASSERT_EQ(MusicList().size(), 3u);
    RunScript(c.script);
    EXPECT_EQ(Texts(RunScript(u"Return(Music.Playing)")),
              std::vector<std::u16string>(c.left.begin(), c.left.end()))
        << Utf16ToUtf8(c.script);
    // Theme is still listed only in the case that keeps the whole list, where it comes first.
    const bool themeLeft = !c.left.empty() && std::u16string(c.left.front()) == u"Theme";
    // A song stopped with a fade leaves the list at once, but its channel keeps playing while its
    // volume slides down.
    EXPECT_EQ(Playing(theme_), themeLeft || c.themeFades) << Utf16ToUtf8(c.script);
    EXPECT_EQ(audio::ChannelIsSliding(ChannelOf(theme_), audio::kAttribVolume), c.themeFades)
        << Utf16ToUtf8(c.script);
    // Music.Stop empties the list, and Theme's channel is stopped directly so a fade left from
    // this case cannot carry into the next one.
    RunScript(u"Music.Stop");
    audio::ChannelStop(ChannelOf(theme_));
  }
  // Stop on an already empty list raises nothing.
  EXPECT_EQ(ErrorOfScript(u"Music.Stop"), "");
}

TEST_F(MusicCommandsTest, ReadOnlyIdentifiersRefuseAssignment) {
  // One song plays, so the refused assignments have a list they could disturb.
  RunScript(u"Music.Play(\"Theme\")");
  struct Case {
    const char16_t* script;
    const char* error;
  };
  const Case cases[] = {
      {u"SET Music.Playing = \"Rain\"", kNotThisWay},
      {u"SET Music.PlayingPrimary = \"Rain\"", kNotThisWay},
      {u"SET Music.Length(\"Theme\") = 5", kNoLengthChange},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOfScript(c.script), c.error) << Utf16ToUtf8(c.script);
  // The refused assignments leave the list as it was.
  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{theme_}));
}

TEST_F(MusicCommandsTest, WithoutAPrimarySongTimeAndWaitRaise) {
  struct Case {
    const char16_t* setUp;
    const char16_t* script;
    const char* error;
    Variant result;
  };
  // Each setUp stops all music first. Beep is refused as music, so there is still no primary song,
  // and PlayingPrimary reads as empty text instead of raising.
  const Case cases[] = {
      {u"Music.Stop", u"Return(Music.TimePrimary)", kNoPrimary, {}},
      {u"Music.Stop", u"Music.WaitPlay", kNoPrimary, {}},
      // A refused sound leaves no place of its own behind.
      {u"Music.Stop\r\nMusic.Play(\"Beep\")", u"Return(Music.TimePrimary)", kNoPrimary, {}},
      {u"Music.Stop\r\nMusic.Play(\"Beep\")", u"Music.WaitPlay", kNoPrimary, {}},
      {u"Music.Stop\r\nMusic.Play(\"Beep\")", u"Return(Music.PlayingPrimary)", nullptr, Variant::Text(u"")},
  };
  for (const Case& c : cases) {
    RunScript(c.setUp);
    if (c.error != nullptr) {
      EXPECT_EQ(ErrorOfScript(c.script), c.error) << Utf16ToUtf8(c.script);
    } else {
      EXPECT_EQ(RunScript(c.script), c.result) << Utf16ToUtf8(c.script);
    }
  }
  // Each WaitPlay raised before suspending, so no script is left waiting.
  EXPECT_TRUE(waitingScripts.empty());
}

// A refused sound among the names: the songs before it play on, its place and
// the later ones go, and a song started after it is the primary one.
TEST_F(MusicCommandsTest, ARefusedSoundLeavesNoEmptyPlaceInTheMusicList) {
  RunScript(u"Music.Stop");
  EXPECT_NE(ErrorOfScript(u"Music.Play(\"Beep\")"), "");
  EXPECT_TRUE(MusicList().empty());
  // Here 0 stands for each boolean. Theme starts before Beep is refused, and Rain, named after it,
  // never starts.
  EXPECT_NE(ErrorOfScript(u"Music.Play(\"Theme\", \"Beep\", \"Rain\", 0, 1, 1, 0, 0, 0)"), "");
  EXPECT_EQ(MusicList(), (std::vector<std::int32_t>{theme_}));
  RunScript(u"Music.Stop");
  // Only the side effect matters here: the refused Beep must leave no empty entry ahead of Battle.
  ErrorOfScript(u"Music.Play(\"Beep\")");
  RunScript(u"Music.Play(\"Battle\", 0, 1, 1, \"yes\", 0, 0)");
  EXPECT_EQ(RunScript(u"Return(Music.PlayingPrimary)"), Variant::Text(u"Battle"));
  // WaitPlay succeeds on Battle and leaves this script waiting, so the waiting list is cleared for
  // later tests.
  EXPECT_EQ(ErrorOfScript(u"Music.WaitPlay"), "");
  waitingScripts.clear();
}

TEST_F(MusicCommandsTest, TimesAreWholeMillisecondsRoundedHalfToEven) {
  // At 2,000 frames a second one frame is half a millisecond.
  struct Case {
    std::uint32_t frames;
    std::int32_t milliseconds;
  };
  // 2001 frames is 1000.5 ms and rounds down to the even 1000, and 2003 is 1001.5 ms and rounds up
  // to 1002. 2002 is exactly 1001, 5 is 2.5 → 2, and 7 is 3.5 → 4.
  const Case cases[] = {{2001, 1000}, {2003, 1002}, {2002, 1001}, {5, 2}, {7, 4}};
  for (const Case& c : cases) {
    const std::u16string name = u"Clip" + Utf8ToUtf16(std::to_string(c.frames));
    // Each clip gets its own name, so no case reuses an earlier sound.
    AddSound(name, kSoundKindStream, {Frames(c.frames, 2000)});
    RunScript(u"Music.Play(\"" + name + u"\")");
    EXPECT_EQ(RunScript(u"Return(Music.Length(\"" + name + u"\"))"), Variant::Long(c.milliseconds))
        << c.frames;
  }
  AddSound(u"Long", kSoundKindStream, {Frames(20000, 2000)});
  // 20,000 frames at 2,000 a second last 10,000 ms. After a seek to 1500, the song's own time and
  // the primary time agree because Long comes first in the list.
  RunScript(u"Music.Play(\"Long\")\r\nMusic.Seek(\"Long\", 1500)");
  EXPECT_EQ(RunScript(u"Return(Music.Time(\"Long\"))"), Variant::Long(1500));
  EXPECT_EQ(RunScript(u"Return(Music.TimePrimary)"), Variant::Long(1500));
  EXPECT_EQ(RunScript(u"Return(Music.Length(\"Long\"))"), Variant::Long(10000));
  // A sound never loaded has no channel to time.
  EXPECT_EQ(RunScript(u"Return(Music.Time(\"Rain\"))"), Variant::Long(0));
}

TEST_F(MusicCommandsTest, ChangeVolumeSetsOrSlidesEveryVariation) {
  // A duration of 0 sets the volume at once; 200 starts a slide that has reached 0.2 after 0.3
  // seconds of output.
  RunScript(u"Music.Play(\"Theme\")\r\nMusic.ChangeVolume(\"Theme\", 0.5, 0)");
  EXPECT_FLOAT_EQ(Attribute(theme_, audio::kAttribVolume), 0.5f);
  RunScript(u"Music.ChangeVolume(\"Theme\", 0.2, 200)");
  EXPECT_TRUE(audio::ChannelIsSliding(ChannelOf(theme_), audio::kAttribVolume));
  Listen(0.3);
  EXPECT_FLOAT_EQ(Attribute(theme_, audio::kAttribVolume), 0.2f);
}

TEST_F(MusicCommandsTest, LockedIsABooleanOfTheGame) {
  struct Case {
    const char16_t* value;
    std::uint8_t stored;
  };
  // Any nonzero number counts as true and "off" as false; the stored byte is 1 or 0 and reads back
  // as a Byte.
  for (const Case& c : {Case{u"\"yes\"", 1}, Case{u"0", 0}, Case{u"5", 1}, Case{u"\"off\"", 0}}) {
    RunScript(u"SET Music.Locked = " + std::u16string(c.value));
    EXPECT_EQ(gameState.musicLocked, c.stored) << Utf16ToUtf8(c.value);
    EXPECT_EQ(RunScript(u"Return(Music.Locked)"), Variant::Byte(c.stored)) << Utf16ToUtf8(c.value);
  }
}

// Waiting for the primary song: the script stays until the song ends.
class MusicWaitPlayTest : public MusicCommandsTest {
 protected:
  // Runs the text as an actor's trigger, which a wait can suspend.
  void RunWaiting(const std::u16string& text) {
    constexpr std::int32_t kEventWithoutConditions = 600;
    Raise(AddActor(kEventWithoutConditions, text));
  }
  // Each Poll advances by one Tick of 16, which gives waiting scripts their chance to resume.
  void Poll() { Tick(16); }
};

TEST_F(MusicWaitPlayTest, ResumesWhenThePrimarySongEnds) {
  AddSound(u"Short", kSoundKindStream, {Tone(0.3)});
  // Short lasts 0.3 s and plays once, so it ends rather than looping.
  RunScript(u"Music.Play(\"Short\", 0, 1, 1, \"no\", \"yes\", \"no\")");
  soundGlobals.musicEnded = true;  // left over from an earlier song
  RunWaiting(u"Music.WaitPlay\r\nMark(1)");
  // Starting the wait clears the leftover flag; otherwise the first Poll would resume at once.
  EXPECT_FALSE(soundGlobals.musicEnded.load());
  Poll();
  EXPECT_TRUE(Marks().empty());
  // After 0.2 s the song still plays, so the script keeps waiting; after 0.4 s in all it has ended
  // and Mark(1) runs.
  Listen(0.2);
  Poll();
  EXPECT_TRUE(Marks().empty());
  Listen(0.2);
  Poll();
  EXPECT_EQ(Marks(), (std::vector<Variant>{Variant::Long(1)}));
}

TEST_F(MusicWaitPlayTest, ALoopingSongEndsAtItsLoop) {
  AddSound(u"Short", kSoundKindStream, {Tone(0.3)});
  // Short loops by default. The wait ends once playback passes its 0.3 s end, even though the
  // channel carries on from the loop.
  RunWaiting(u"Music.Play(\"Short\")\r\nMusic.WaitPlay\r\nMark(1)");
  Listen(0.2);
  Poll();
  EXPECT_TRUE(Marks().empty());
  Listen(0.2);
  Poll();
  EXPECT_EQ(Marks().size(), 1u);
  EXPECT_TRUE(Playing(soundGlobals.musicList.front()));
}

TEST_F(MusicWaitPlayTest, ASongThatHasAlreadyEndedDoesNotWaitForEver) {
  AddSound(u"Short", kSoundKindStream, {Tone(0.1)});
  RunScript(u"Music.Play(\"Short\", 0, 1, 1, \"no\", \"yes\", \"no\")");
  Listen(0.3);
  ASSERT_FALSE(Playing(soundGlobals.musicList.front()));
  ASSERT_EQ(soundGlobals.musicList.size(), 1u);
  // The song has stopped but the flag is false, so the wait must see the stopped channel itself
  // and resume on the first Poll.
  soundGlobals.musicEnded = false;
  RunWaiting(u"Music.WaitPlay\r\nMark(1)");
  Poll();
  EXPECT_EQ(Marks().size(), 1u);
}

TEST_F(MusicWaitPlayTest, APausedSongStillWaits) {
  RunScript(u"Music.Play(\"Theme\")");
  // With output paused the song never reaches its end, so the Poll leaves the script waiting.
  // Output restarts before the check.
  audio::Pause();
  RunWaiting(u"Music.WaitPlay\r\nMark(1)");
  Poll();
  audio::Start();
  EXPECT_TRUE(Marks().empty());
}

TEST_F(MusicWaitPlayTest, WithTheSoundSwitchOffItWaitsOnePoll) {
  RunScript(u"Music.Play(\"Theme\")");
  soundGlobals.soundEnabled = false;
  RunWaiting(u"Music.WaitPlay\r\nMark(1)");
  // With sound off the script still suspends once, with flags 0, and the next Poll resumes it.
  EXPECT_TRUE(Marks().empty());
  ASSERT_EQ(waitingScripts.size(), 1u);
  EXPECT_EQ(waitingScripts[0].flags, 0);
  Poll();
  EXPECT_EQ(Marks().size(), 1u);
}

TEST_F(MusicWaitPlayTest, AnotherWaitTakesTheEarlierSyncOff) {
  RunScript(u"Music.Play(\"Theme\")\r\nMusic.WaitPlay");
  // Each WaitPlay stores a sync for the primary song's channel in that song's soundSets entry.
  const std::uint32_t first = soundSets[static_cast<std::size_t>(theme_)].endSync;
  RunScript(u"Music.WaitPlay");
  EXPECT_NE(soundSets[static_cast<std::size_t>(theme_)].endSync, first);
  // The second wait replaced that sync and removed the first one, so removing it again fails.
  EXPECT_FALSE(audio::ChannelRemoveSync(ChannelOf(theme_), first));
}

}  // namespace
}  // namespace kiv::test
