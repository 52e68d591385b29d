// Sampled formats (WAV, OGG, MP3, FLAC, WavPack, WMA) through FFmpeg, read
// from a byte range of a file through our own I/O callbacks.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/file_range_reader.h"

namespace kiv::audio {
namespace {

// Size of the read buffer handed to avio; Close frees whatever buffer io_ holds at the end.
constexpr int kIoBufferSize = 16384;

// Decodes the file's best audio stream and converts each decoded frame through swresample to
// interleaved float at the decoder's own rate: one channel for mono, two for anything wider. Read
// drains pending_ and calls DecodeMore when pending_ runs dry. Seek moves the demuxer and resets
// the decoder and the resampler.
class FfmpegSource final : public AudioSource {
 public:
  // Close also runs after a failed Open and frees only what was made, because the FFmpeg free
  // calls accept null.
  ~FfmpegSource() override { Close(); }

  bool Open(const FileRange& range) {
    av_log_set_level(AV_LOG_QUIET);
    if (!reader_.Open(range)) return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer) return false;
    // A read-only context (write flag 0, no write callback) whose opaque is this, so the static
    // callbacks reach reader_.
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &SeekPacket);
    if (!io_) {
      av_free(buffer);
      return false;
    }
    format_ = avformat_alloc_context();
    if (!format_) return false;
    format_->pb = io_;
    // With custom I/O flagged, closing the input leaves pb alone; Close frees io_ itself.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
      format_ = nullptr;  // freed by the failed open
      return false;
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    // Picks the best audio stream and its decoder together; from here on, stream_ indexes
    // format_->streams.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return false;
    AVStream* stream = format_->streams[stream_];
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_) return false;
    if (avcodec_parameters_to_context(decoder_, stream->codecpar) < 0) return false;
    if (avcodec_open2(decoder_, codec, nullptr) < 0) return false;
    if (decoder_->sample_rate <= 0 || decoder_->ch_layout.nb_channels <= 0) return false;
    rate_ = decoder_->sample_rate;
    // Mono stays mono; the resampler down-mixes any wider layout to stereo, so six channels become
    // two.
    channels_ = decoder_->ch_layout.nb_channels == 1 ? 1 : 2;
    if (!OpenResampler()) return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return false;
    // Length in frames at rate_: a stream duration of 10000 in a 1/1000 time base at 44100 Hz
    // rescales to 441000. The container's duration, in AV_TIME_BASE units, is the fallback; with
    // neither, length_ stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
      length_ = static_cast<std::uint64_t>(av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate_}));
    } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
      length_ = static_cast<std::uint64_t>(av_rescale(format_->duration, rate_, AV_TIME_BASE));
    }
    return true;
  }

  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  std::uint64_t LengthFrames() override { return length_; }

  int Read(float* out, int frames) override {
    int done = 0;
    while (done < frames) {
      // Only whole frames count, and pendingPos_ always advances by whole frames.
      const std::size_t have = (pending_.size() - pendingPos_) / static_cast<std::size_t>(channels_);
      if (have > 0) {
        const std::size_t take = std::min<std::size_t>(have, static_cast<std::size_t>(frames - done));
        const std::size_t values = take * static_cast<std::size_t>(channels_);
        std::memcpy(out + static_cast<std::size_t>(done) * channels_, pending_.data() + pendingPos_,
                    values * sizeof(float));
        pendingPos_ += values;
        done += static_cast<int>(take);
        continue;
      }
      // When there is no more data, this returns fewer frames than asked, and 0 at the end.
      if (!DecodeMore()) break;
    }
    return done;
  }

  bool Seek(std::uint64_t frame) override {
    AVStream* stream = format_->streams[stream_];
    // Rescales the frame from 1/rate_ into the stream's time base.
    const std::int64_t target = av_rescale_q(static_cast<std::int64_t>(frame), AVRational{1, rate_}, stream->time_base);
    // Seeks to a keyframe at or before the target; if that fails, to any frame at or before it.
    if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
      return false;
    }
    // Drops what the decoder and resampler still hold from before the seek, so none of it reaches
    // pending_.
    avcodec_flush_buffers(decoder_);
    swr_close(swr_);
    if (swr_init(swr_) < 0) return false;
    pending_.clear();
    pendingPos_ = 0;
    ended_ = false;
    draining_ = false;
    // The seek lands at or before the frame, and Convert drops the decoded part before it.
    skipTo_ = static_cast<std::int64_t>(frame);
    return true;
  }

 private:
  static int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<FfmpegSource*>(opaque);
    const std::size_t got = self->reader_.Read(buffer, static_cast<std::size_t>(size));
    // A read of zero bytes is reported to avio as the end of data.
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  }

  static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<FfmpegSource*>(opaque);
    const auto size = static_cast<std::int64_t>(self->reader_.Size());
    std::int64_t position = 0;
    // AVSEEK_FORCE is stripped; AVSEEK_SIZE only asks for the size and moves nothing.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: position = offset; break;
      case SEEK_CUR: position = static_cast<std::int64_t>(self->reader_.Tell()) + offset; break;
      case SEEK_END: position = size + offset; break;
      default: return -1;
    }
    if (position < 0 || !self->reader_.Seek(static_cast<std::uint64_t>(position))) return -1;
    return position;
  }

  bool OpenResampler() {
    AVChannelLayout inLayout{};
    // A layout with unspecified order is replaced by the default layout for its channel count, so
    // swresample can map it.
    if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout, decoder_->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout, &decoder_->ch_layout) < 0) {
      return false;
    }
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, channels_);
    // Only the sample format and layout change: the output rate equals the input rate, and
    // AV_SAMPLE_FMT_FLT is packed, so one plane holds interleaved frames.
    const int result = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, rate_, &inLayout,
                                           decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    return result >= 0 && swr_ && swr_init(swr_) >= 0;
  }

  // Decodes the next frame into pending_; false at the end of the data.
  bool DecodeMore() {
    // Receives decoded frames until one yields samples. EAGAIN means the decoder needs another
    // packet, which SendNextPacket feeds. EOF, any other error, or EAGAIN while draining ends the
    // data until a Seek clears ended_.
    while (!ended_) {
      const int received = avcodec_receive_frame(decoder_, frame_);
      if (received == 0) {
        const bool converted = Convert();
        av_frame_unref(frame_);
        if (!converted) return false;
        // A frame can add nothing when a seek's skip drops all of it; the loop then asks for the
        // next frame.
        if (pending_.size() > pendingPos_) return true;
        continue;
      }
      if (received == AVERROR_EOF) {
        ended_ = true;
        break;
      }
      if (received != AVERROR(EAGAIN)) {
        ended_ = true;
        break;
      }
      if (draining_) {
        ended_ = true;
        break;
      }
      if (!SendNextPacket()) return false;
    }
    return false;
  }

  bool SendNextPacket() {
    while (true) {
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        // Demuxing is over or failed: a null packet lets the decoder give out what it still
        // buffers, and DecodeMore stops at its next EAGAIN.
        draining_ = true;
        avcodec_send_packet(decoder_, nullptr);  // starts draining the decoder
        return true;
      }
      if (packet_->stream_index != stream_) {
        av_packet_unref(packet_);
        continue;
      }
      const int sent = avcodec_send_packet(decoder_, packet_);
      av_packet_unref(packet_);
      if (sent < 0 && sent != AVERROR(EAGAIN)) continue;  // a damaged packet is skipped
      return true;
    }
  }

  bool Convert() {
    // An upper bound on what this frame gives, including samples the resampler held back.
    const int maxOut = swr_get_out_samples(swr_, frame_->nb_samples);
    if (maxOut <= 0) return true;
    converted_.resize(static_cast<std::size_t>(maxOut) * channels_);
    auto* outPlanes = reinterpret_cast<std::uint8_t*>(converted_.data());
    const int got = swr_convert(swr_, &outPlanes, maxOut, const_cast<const std::uint8_t**>(frame_->extended_data),
                                frame_->nb_samples);
    if (got < 0) return false;
    // Float formats carry any value: one that is no number, or far beyond
    // full scale, would turn every mixed value NaN or infinite, so it becomes
    // silence or full scale (where the output clips it anyway).
    for (float& value : std::span(converted_.data(), static_cast<std::size_t>(got) * channels_)) {
      value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    std::size_t first = 0;
    // Asked for frame 1000, a frame starting at 882 skips 118 frames. A frame starting at 0 with
    // 900 frames is dropped whole, and skipTo_ stays set for the next one. A frame without a
    // timestamp is kept whole.
    if (skipTo_ >= 0) {
      // After a seek, drop what lies before the asked frame.
      const std::int64_t pts = frame_->best_effort_timestamp;
      if (pts != AV_NOPTS_VALUE) {
        const std::int64_t start =
            av_rescale_q(pts, format_->streams[stream_]->time_base, AVRational{1, rate_});
        const std::int64_t skip = skipTo_ - start;
        if (skip >= got) return true;
        if (skip > 0) first = static_cast<std::size_t>(skip);
      }
      skipTo_ = -1;
    }
    // Fully read data is dropped before appending, so pending_ does not grow with every frame.
    if (pendingPos_ >= pending_.size()) {
      pending_.clear();
      pendingPos_ = 0;
    }
    pending_.insert(pending_.end(), converted_.begin() + static_cast<std::ptrdiff_t>(first * channels_),
                    converted_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(got) * channels_));
    return true;
  }

  void Close() {
    // The format context reads through io_, so it closes before io_ and its buffer are freed.
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&swr_);
    avcodec_free_context(&decoder_);
    if (format_) avformat_close_input(&format_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  FileRangeReader reader_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  int rate_ = 0;
  int channels_ = 0;
  std::uint64_t length_ = 0;
  std::vector<float> pending_;
  std::vector<float> converted_;
  std::size_t pendingPos_ = 0;
  bool ended_ = false;
  bool draining_ = false;
  std::int64_t skipTo_ = -1;
};

}  // namespace

// Returns null when any step of Open fails; the destructor frees what was made.
std::unique_ptr<AudioSource> OpenFfmpegSource(const FileRange& range) {
  auto source = std::make_unique<FfmpegSource>();
  if (!source->Open(range)) return nullptr;
  return source;
}

}  // namespace kiv::audio
