/*
 * Decodes MP3 bytes held in memory into interleaved 16-bit PCM through mpg123. open() does the
 * checking up front: it limits the output formats, connects the in-memory reader, takes the
 * format, scans for the length, probes past the last frame and rewinds, and only then hands out a
 * stream. read() and seek() keep position_ in step with the decoder, and read() holds the stream
 * to the format and length that open() found.
 */
#include "platform/audio/Mp3Stream.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace audio {

namespace {

rt::Status streamError(long code, const std::string& message) {
  return rt::Status::Error(Mp3Stream::kErrorDomain, code, message);
}

// The header keeps the handle as void*, so its users need no mpg123.h; the cast back happens here.
mpg123_handle* decoderOf(void* handle) { return static_cast<mpg123_handle*>(handle); }

}  // namespace

// The bytes as mpg123 reads them: a position over shared memory.
struct Mp3Stream::Reader {
  std::shared_ptr<const std::string> bytes;
  // Stays within 0..size: seek() refuses anything outside, and read() advances by no more than
  // what is left.
  off_t at = 0;

  static ssize_t read(void* self, void* out, size_t count) {
    auto* r = static_cast<Reader*>(self);
    const auto size = static_cast<off_t>(r->bytes->size());
    // A short count near the end, then 0, which mpg123 takes as the end of the data. With 10
    // bytes, at 7 and a count of 8, this gives 3 and then 0.
    const auto n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(count), size - r->at));
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += static_cast<off_t>(n);
    return static_cast<ssize_t>(n);
  }
  static off_t seek(void* self, off_t offset, int whence) {
    auto* r = static_cast<Reader*>(self);
    const auto size = static_cast<off_t>(r->bytes->size());
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->at : size;
    const off_t to = base + offset;
    // A refused seek leaves the position alone. In 100 bytes, going to 128 before the end gives
    // -28, so the answer is -1.
    if (to < 0 || to > size) return -1;
    r->at = to;
    return to;
  }
};

rt::Result<std::unique_ptr<Mp3Stream>> Mp3Stream::open(std::shared_ptr<const std::string> bytes) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  if (!bytes || bytes->empty()) return streamError(kNoData, "no data");
  std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
  int err = MPG123_OK;
  mpg123_handle* decoder = mpg123_new(nullptr, &err);
  if (!decoder) return streamError(kDecoder, mpg123_plain_strerror(err));
  // From here each early return lets the destructor close and delete the decoder.
  stream->handle_ = decoder;
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears mpg123's default formats so that only 16-bit output remains, which the int16_t buffer
  // of read() relies on.
  mpg123_format_none(decoder);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(decoder, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  // On the heap because mpg123 keeps the raw pointer, which must stay valid until the decoder is
  // closed.
  stream->reader_ = std::make_unique<Reader>();
  stream->reader_->bytes = std::move(bytes);
  if (mpg123_replace_reader_handle(decoder, &Reader::read, &Reader::seek, nullptr) != MPG123_OK ||
      mpg123_open_handle(decoder, stream->reader_.get()) != MPG123_OK)
    return streamError(kDecoder, std::string("cannot open the decoder: ") + mpg123_strerror(decoder));

  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
    return streamError(kNoFrame, "no MP3 frame decodes");
  // Headers only: the length without decoding a sample.
  const int scanned = mpg123_scan(decoder);
  if (scanned != MPG123_OK)
    return streamError(kDamaged, std::string("the MP3 data is damaged: ") + mpg123_strerror(decoder));
  const off_t length = mpg123_length(decoder);
  if (length <= 0) return streamError(kNoFrame, "no MP3 frame decodes");
  // The scan stops quietly where the frames stop; past the last frame is
  // either the end of the data or damage the decoder cannot step over.
  unsigned char probe[4096];
  std::size_t probed = 0;
  // Only MPG123_ERR counts as damage here; MPG123_DONE is the normal answer at the true end.
  if (mpg123_seek(decoder, length, SEEK_SET) < 0 ||
      mpg123_read(decoder, probe, sizeof probe, &probed) == MPG123_ERR) {
    return streamError(kDamaged, "the MP3 data is damaged at byte " + std::to_string(mpg123_tell_stream(decoder)) +
                                     " of " + std::to_string(stream->reader_->bytes->size()) + ": " +
                                     mpg123_strerror(decoder));
  }
  // The scan and probe moved the decoder; without this the first read() would start past the last
  // frame.
  if (mpg123_seek(decoder, 0, SEEK_SET) < 0)
    return streamError(kDecoder, std::string("cannot rewind: ") + mpg123_strerror(decoder));
  stream->rate_ = static_cast<int>(rate);
  stream->channels_ = channels;
  stream->frames_ = length;
  return stream;
}

// The body runs before reader_ is destroyed, so the decoder never outlives the reader it points
// to.
Mp3Stream::~Mp3Stream() {
  if (handle_) {
    mpg123_close(decoderOf(handle_));
    mpg123_delete(decoderOf(handle_));
  }
}

rt::Result<std::size_t> Mp3Stream::read(std::int16_t* out, std::size_t frames) {
  const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels_);
  // One call gives at most 16384 / 4 = 4096 stereo frames or 8192 mono ones, so callers must loop
  // until 0.
  std::size_t wanted = std::min(frames, kChunkBytes / frameBytes);
  if (position_ >= frames_) return std::size_t{0};
  wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(frames_ - position_));
  std::size_t got = 0;
  while (got < wanted) {
    std::size_t done = 0;
    auto* at = reinterpret_cast<unsigned char*>(out + got * static_cast<std::size_t>(channels_));
    const int status = mpg123_read(decoderOf(handle_), at, (wanted - got) * frameBytes, &done);
    // Counted before the status is looked at, since a call that ends the stream may still have
    // delivered samples.
    got += done / frameBytes;
    if (status == MPG123_DONE) break;
    if (status == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(decoderOf(handle_), &rate, &channels, &encoding);
      if (rate != rate_ || channels != channels_)
        return streamError(kDamaged, "the MP3 data is damaged: its format changes at byte " +
                                         std::to_string(mpg123_tell_stream(decoderOf(handle_))));
      continue;
    }
    if (status != MPG123_OK) {
      return streamError(kDamaged, "the MP3 data is damaged at byte " +
                                       std::to_string(mpg123_tell_stream(decoderOf(handle_))) + ": " +
                                       mpg123_strerror(decoderOf(handle_)));
    }
    // Success without any bytes would otherwise keep this loop going forever.
    if (done == 0) break;
  }
  position_ += static_cast<std::int64_t>(got);
  return got;
}

rt::Status Mp3Stream::seek(std::int64_t frame) {
  // The end itself is a valid target: with 1000 frames, seeking to 5000 lands on 1000 and the next
  // read() returns 0.
  frame = std::clamp<std::int64_t>(frame, 0, frames_);
  const off_t at = mpg123_seek(decoderOf(handle_), static_cast<off_t>(frame), SEEK_SET);
  if (at < 0) return streamError(kDamaged, std::string("cannot seek: ") + mpg123_strerror(decoderOf(handle_)));
  position_ = at;
  return rt::Status::OK();
}

}  // namespace audio
