/*
 * Turns a whole WAV file into mono samples once, in open(), and then hands them out from a cursor.
 * open() walks the chunks in file order, takes the layout from the format chunk and returns at the
 * first data chunk, so whatever follows that is ignored. read() works on memory alone, and its
 * cursor moves only forward.
 */
#include "platform/media/WavFileSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace media {

namespace {

// Put together byte by byte, so neither the host's byte order nor the pointer's alignment matters.
uint32_t wavLittle32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t wavLittle16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

rt::Status wavError(long code, std::string message) {
  return rt::Status::Error(WavFileSource::kErrorDomain, code, std::move(message));
}

}  // namespace

rt::Result<std::unique_ptr<WavFileSource>> WavFileSource::open(const std::filesystem::path& path,
                                                               double sampleRate) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return wavError(1, "cannot read " + path.string());
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return wavError(2, "not a RIFF/WAVE file: " + path.string());
  }
  int channels = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    const uint32_t size = wavLittle32(chunk + 4);
    const std::size_t body = at + 8;
    // A declared size may run past the end of the file; only the bytes really there are used. The
    // loop condition keeps body within the file, so the subtraction cannot wrap.
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The last field read below, the bit depth, ends 16 bytes into the body.
      if (available < 16) return wavError(2, "short format chunk");
      const uint16_t tag = wavLittle16(chunk + 8);
      channels = wavLittle16(chunk + 10);
      rate = wavLittle32(chunk + 12);
      const uint16_t bits = wavLittle16(chunk + 22);
      // 0xFFFE (extensible) carries plain PCM in these files as well.
      if ((tag != 1 && tag != 0xFFFE) || bits != 16 || channels < 1 || channels > 2) {
        return wavError(2, "not 16-bit PCM in one or two channels");
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return wavError(2, "data before the format chunk");
      if (sampleRate > 0 && std::fabs(double(rate) - sampleRate) > 0.5) {
        return wavError(3, "sample rate " + std::to_string(rate) + " where " +
                               std::to_string(static_cast<long>(sampleRate)) + " is recorded");
      }
      // A partial last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
      const std::size_t frames = available / (2 * static_cast<std::size_t>(channels));
      std::vector<int16_t> samples(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* frame = bytes.data() + body + i * 2 * channels;
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(wavLittle16(frame + 2 * c));
        // The sum is an int, so two channels cannot overflow it. Division truncates toward zero: 3
        // and 4 give 3, -3 and -4 give -3.
        samples[i] = static_cast<int16_t>(sum / channels);
      }
      return std::make_unique<WavFileSource>(std::move(samples), double(rate));
    }
    // A 5-byte chunk at 12 has its body at 20, so the next chunk starts at 20 + 5 + 1 = 26.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return wavError(2, "no data chunk in " + path.string());
}

void WavFileSource::read(int16_t* out, std::size_t frames) {
  // position_ never passes the size, so this cannot wrap; at 0 the whole buffer becomes silence.
  const std::size_t left = samples_.size() - position_;
  const std::size_t copied = std::min(left, frames);
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), copied, out);
  std::fill(out + copied, out + frames, int16_t{0});
  position_ += copied;
}

}  // namespace media
