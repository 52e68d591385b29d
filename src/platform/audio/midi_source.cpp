// MIDI files through FluidSynth with a sound font. The player runs on the
// synthesiser's own sample clock, so rendering drives it at any speed.
//
// Where a song ends depends on whether its channel loops: a looping song ends
// at its end of track (the time of the end-of-track event, which may come
// after the last note), so that its start follows at once; a song played once
// goes on until the notes it left sounding have died away.
#include <fluidsynth.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/file_range_reader.h"

namespace kiv::audio {
namespace {

// The longest a song played once sounds past its end of track: notes held
// without a note-off would otherwise ring for ever.
constexpr double kTailSeconds = 2.0;

void SilenceFluidLog() {
  static const bool silenced = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    return true;
  }();
  (void)silenced;
}

class MidiSource final : public AudioSource {
 public:
  explicit MidiSource(int rate) : rate_(rate) {}
  ~MidiSource() override {
    if (player_) delete_fluid_player(player_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool Open(const FileRange& range, const std::string& soundFontPath) {
    SilenceFluidLog();
    FileRangeReader reader;
    if (!reader.Open(range)) return false;
    bytes_ = reader.ReadAll();
    if (bytes_.size() < 4 || !std::equal(bytes_.begin(), bytes_.begin() + 4, "MThd")) return false;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return false;
    blockFrames_ = std::max(1, fluid_synth_get_internal_bufsize(synth_));
    // Without a font the stream still plays, silently.
    if (!soundFontPath.empty()) fluid_synth_sfload(synth_, soundFontPath.c_str(), 1);
    return StartPlayer();
  }

  int Channels() const override { return 2; }
  int Rate() const override { return rate_; }
  std::uint64_t LengthFrames() override { return 0; }
  void SetLooping(bool loop) override { looping_ = loop; }

  // Renders a synthesiser block at a time, so that the song's end is seen at
  // the block where the player's tick reaches it.
  int Read(float* out, int frames) override {
    int done = 0;
    while (done < frames) {
      if (blockOffset_ == 0 && PassOver()) break;
      const int piece = std::min(frames - done, blockFrames_ - blockOffset_);
      float* at = out + 2 * static_cast<std::ptrdiff_t>(done);
      if (fluid_synth_write_float(synth_, piece, at, 0, 2, at, 1, 2) != FLUID_OK) break;
      blockOffset_ = (blockOffset_ + piece) % blockFrames_;
      passFrames_ += static_cast<std::uint64_t>(piece);
      if (reachedEnd_) tailFrames_ += static_cast<std::uint64_t>(piece);
      done += piece;
    }
    return done;
  }

  bool Seek(std::uint64_t frame) override {
    if (!StartPlayer()) return false;
    if (frame == 0) return true;  // a loop's wrap, on the mixing thread: no scratch space
    // The player only knows ticks; render up to the frame and drop it.
    std::vector<float> scratch(2 * 4096);
    while (frame > 0) {
      const int step = static_cast<int>(std::min<std::uint64_t>(frame, 4096));
      if (Read(scratch.data(), step) == 0) break;
      frame -= static_cast<std::uint64_t>(step);
    }
    return true;
  }

 private:
  bool StartPlayer() {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
      player_ = nullptr;
    }
    passFrames_ = tailFrames_ = 0;
    reachedEnd_ = false;
    // Notes still sounding are released, not cut: at a loop's wrap they die
    // away under the new start. Controllers and programs start as at first.
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, bytes_.data(), bytes_.size()) != FLUID_OK) return false;
    return fluid_player_play(player_) == FLUID_OK;
  }

  // Whether this pass gives no more frames; asked between synthesiser blocks.
  bool PassOver() {
    // The player reads the file in its first block; its length is known from
    // then on. A song without length (or a file the player cannot read) is
    // not started again: its loop would wrap at every block.
    if (passFrames_ == 0) return looping_ && songTicks_ == 0;
    if (!reachedEnd_) {
      if (songTicks_ < 0) songTicks_ = fluid_player_get_total_ticks(player_);
      reachedEnd_ = fluid_player_get_current_tick(player_) >= songTicks_ ||
                    fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    }
    if (!reachedEnd_) return false;
    if (looping_) return true;
    return fluid_synth_get_active_voice_count(synth_) == 0 ||
           static_cast<double>(tailFrames_) >= kTailSeconds * rate_;
  }

  int rate_;
  std::vector<std::uint8_t> bytes_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  int blockFrames_ = 64;         // the synthesiser renders this many frames at a time
  int blockOffset_ = 0;          // frames into its current block
  bool looping_ = false;
  int songTicks_ = -1;           // the end of track's tick, -1 until the player read the file
  std::uint64_t passFrames_ = 0;  // frames rendered since the player started
  bool reachedEnd_ = false;      // the player's tick reached the end of track
  std::uint64_t tailFrames_ = 0;  // frames rendered since then
};

}  // namespace

std::unique_ptr<AudioSource> OpenMidiSource(const FileRange& range, int rate, const std::string& soundFontPath) {
  auto source = std::make_unique<MidiSource>(rate);
  if (!source->Open(range, soundFontPath)) return nullptr;
  return source;
}

}  // namespace kiv::audio
