#pragma once
// Frames of a streamed channel decoded ahead of its playback, so that the
// output device mixes the channel without decoding: the game's thread decodes
// into it (Update) and the device's thread takes from it, both with the
// mixer's lock held. Where the source reached its end a mark is kept: a wrap
// (the source was rewound and what follows is its start again) or the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"

namespace kiv::audio::detail {

class DecodedAhead {
 public:
  enum class Mark { kNone, kWrap, kEnd };

  DecodedAhead(int channels, std::size_t capacityFrames);
  // Empties it, after its source was moved; keeps the memory.
  void Reset();
  // Room for at least this many frames; grows only (it may allocate, so never on the device's thread).
  void Reserve(std::size_t frames);
  // Frames waiting, across marks.
  std::size_t Frames() const { return count_; }
  // Decodes up to frames frames behind what waits, the source told whether
  // it loops. At the source's end it rewinds a looping source (a wrap mark)
  // or stops at an end mark; an end mark not yet passed becomes a wrap when
  // looping was switched on since.
  // Returns the frames decoded.
  std::size_t Decode(AudioSource& source, std::size_t frames, bool loop);
  // Copies up to frames frames that come before the next mark.
  int Take(float* out, int frames);
  // The mark where the next frame would be taken, and passing it.
  Mark MarkHere() const;
  void PassMark();
  // Nothing to take or pass without decoding more: the frames ran out, or an
  // end mark that a looping channel waits to see turned into a wrap.
  bool Waiting(bool loop) const;

 private:
  struct MarkAt {
    std::uint64_t at = 0;  // frames decoded before it
    Mark kind = Mark::kNone;
  };
  void AddMark(Mark kind);
  MarkAt& LastMark() { return marks_[(markStart_ + markCount_ - 1) % marks_.size()]; }
  // The end mark at the end of what was decoded becomes a wrap, the source rewound.
  bool TurnEndIntoWrap(AudioSource& source);

  int channels_;
  std::vector<float> ring_;  // interleaved frames
  std::size_t capacity_;     // frames
  std::size_t start_ = 0;    // first waiting frame
  std::size_t count_ = 0;
  std::uint64_t taken_ = 0;     // frames taken since Reset
  std::uint64_t decoded_ = 0;   // frames decoded since Reset
  std::uint64_t sinceRewind_ = 0;  // frames the source gave since it was last moved
  bool ended_ = false;          // decoding stopped at an end mark
  bool finalEnd_ = false;       // and that end cannot become a wrap
  std::array<MarkAt, 64> marks_{};
  std::size_t markStart_ = 0;
  std::size_t markCount_ = 0;
};

}  // namespace kiv::audio::detail
