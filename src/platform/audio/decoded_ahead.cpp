/*
 * Keeps decoded frames in a ring of interleaved floats, filled by Decode and drained by Take,
 * MarkHere and PassMark. Where the source ran out, Decode records a mark at the count of frames
 * decoded so far, in a ring of up to 64 marks. Take stops at the next mark, so the consumer must
 * pass that mark before any frame beyond it comes out. Positions are two totals counted since
 * Reset, decoded_ and taken_, and the frames waiting are their difference.
 */
#include "platform/audio/decoded_ahead.h"

#include <algorithm>

namespace kiv::audio::detail {

DecodedAhead::DecodedAhead(int channels, std::size_t capacityFrames)
    : channels_(channels), ring_(capacityFrames * static_cast<std::size_t>(channels)), capacity_(capacityFrames) {}

void DecodedAhead::Reset() {
  start_ = count_ = 0;
  taken_ = decoded_ = sinceRewind_ = 0;
  ended_ = finalEnd_ = false;
  markStart_ = markCount_ = 0;
}

void DecodedAhead::Reserve(std::size_t frames) {
  if (frames <= capacity_) return;
  std::vector<float> grown(frames * static_cast<std::size_t>(channels_));
  // Copies the waiting frames oldest first to index 0, unwrapping the ring: with capacity 4, start
  // 3 and 2 waiting, slots 3 and 0 become 0 and 1.
  for (std::size_t i = 0; i < count_; ++i) {
    const std::size_t from = (start_ + i) % capacity_;
    std::copy_n(ring_.data() + from * channels_, channels_, grown.data() + i * channels_);
  }
  ring_ = std::move(grown);
  capacity_ = frames;
  start_ = 0;
}

void DecodedAhead::AddMark(Mark kind) {
  // Writes one past the newest mark without checking for room; Decode calls it only after seeing
  // markCount_ below the ring's size.
  marks_[(markStart_ + markCount_) % marks_.size()] = MarkAt{decoded_, kind};
  ++markCount_;
}

bool DecodedAhead::TurnEndIntoWrap(AudioSource& source) {
  // Only an end mark that is the newest and sits at decoded_, with nothing decoded after it, can
  // turn; once finalEnd_ is set, no later call tries again.
  if (finalEnd_ || markCount_ == 0 || LastMark().kind != Mark::kEnd || LastMark().at != decoded_) return false;
  // A source that gave nothing since it was last rewound would wrap forever.
  if (sinceRewind_ == 0 || !source.Seek(0)) {
    finalEnd_ = true;
    return false;
  }
  // The mark keeps its position, so Take still stops there, and the consumer now sees a wrap.
  LastMark().kind = Mark::kWrap;
  sinceRewind_ = 0;
  ended_ = false;
  return true;
}

std::size_t DecodedAhead::Decode(AudioSource& source, std::size_t frames, bool loop) {
  source.SetLooping(loop);
  std::size_t done = 0;
  while (done < frames) {
    if (ended_ && (!loop || !TurnEndIntoWrap(source))) break;
    const std::size_t room = capacity_ - count_;
    if (room == 0) break;
    const std::size_t end = (start_ + count_) % capacity_;
    // Each Read fills one contiguous span: with capacity 8, start 6 and 1 waiting, end is 7 and
    // the piece is at most 1; the next turn writes from slot 0.
    const std::size_t piece = std::min({frames - done, room, capacity_ - end});
    const int got = source.Read(ring_.data() + end * channels_, static_cast<int>(piece));
    if (got > 0) {
      count_ += static_cast<std::size_t>(got);
      decoded_ += static_cast<std::uint64_t>(got);
      sinceRewind_ += static_cast<std::uint64_t>(got);
      done += static_cast<std::size_t>(got);
      continue;
    }
    // The source's end; with no room left to mark it, it is met again by a later call.
    if (markCount_ == marks_.size()) break;
    // A source that gave frames since its last rewind and accepts the seek wraps; otherwise an end
    // mark is left, which a later looping Decode may still turn into a wrap.
    if (loop && sinceRewind_ > 0 && source.Seek(0)) {
      AddMark(Mark::kWrap);
      sinceRewind_ = 0;
    } else {
      AddMark(Mark::kEnd);
      ended_ = true;
    }
  }
  return done;
}

int DecodedAhead::Take(float* out, int frames) {
  std::uint64_t limit = count_;
  // With a mark at 1000 and 900 frames taken, at most 100 frames come out.
  if (markCount_ > 0) limit = std::min<std::uint64_t>(limit, marks_[markStart_].at - taken_);
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(frames)));
  for (std::size_t copied = 0; copied < count;) {
    const std::size_t piece = std::min(count - copied, capacity_ - start_);
    std::copy_n(ring_.data() + start_ * channels_, piece * channels_, out + copied * channels_);
    start_ = (start_ + piece) % capacity_;
    copied += piece;
  }
  count_ -= count;
  taken_ += count;
  return static_cast<int>(count);
}

DecodedAhead::Mark DecodedAhead::MarkHere() const {
  if (markCount_ == 0 || marks_[markStart_].at != taken_) return Mark::kNone;
  return marks_[markStart_].kind;
}

void DecodedAhead::PassMark() {
  if (MarkHere() == Mark::kNone) return;
  markStart_ = (markStart_ + 1) % marks_.size();
  --markCount_;
}

bool DecodedAhead::Waiting(bool loop) const {
  switch (MarkHere()) {
    case Mark::kNone: return count_ == 0;
    case Mark::kWrap: return false;
    // A looping channel waits at an end mark for Decode to turn it into a wrap, unless that was
    // ruled out; otherwise the end is passed.
    case Mark::kEnd: return loop && !finalEnd_;
  }
  return false;
}

}  // namespace kiv::audio::detail
