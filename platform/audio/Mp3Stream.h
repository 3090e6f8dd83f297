#pragma once

// Mp3Stream: MP3 data decoded a chunk at a time with mpg123. Opening scans
// the frame headers once (no decoding) for the format and the exact length,
// so a long file costs its bytes plus one chunk of PCM, never its whole PCM.
// read() decodes the next frames into the caller's buffer; seek() moves to a
// frame. Damage found while scanning makes no stream; damage found while
// reading is an error of its own (kDamaged) naming the byte where it is.
//
// One owner; not thread-safe (the player calls it under its lock). The bytes
// are shared and never copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"

namespace audio {

class Mp3Stream {
 public:
  static constexpr const char* kErrorDomain = "Mp3Stream";
  // Error codes.
  static constexpr long kNoData = 1;
  static constexpr long kDecoder = 2;
  static constexpr long kNoFrame = 3;
  static constexpr long kDamaged = 4;
  // The most PCM one read() decodes before it returns (bytes).
  static constexpr std::size_t kChunkBytes = 16 * 1024;

  static rt::Result<std::unique_ptr<Mp3Stream>> open(std::shared_ptr<const std::string> bytes);
  ~Mp3Stream();
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }
  // Frames (one sample per channel) from start to end.
  std::int64_t frameCount() const { return frames_; }
  double duration() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0; }
  // The next frame read() gives.
  std::int64_t position() const { return position_; }

  // Decodes up to `frames` frames (interleaved 16-bit) into `out`; 0 at the
  // end; a kDamaged error where the data cannot be decoded further.
  rt::Result<std::size_t> read(std::int16_t* out, std::size_t frames);
  rt::Status seek(std::int64_t frame);

 private:
  struct Reader;
  Mp3Stream() = default;

  std::unique_ptr<Reader> reader_;
  void* handle_ = nullptr;  // mpg123_handle
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace audio
