/*
 * Loads a whole recording as mono 16-bit samples and can hand it to the microphone. The first
 * bytes choose the path: MP3 is decoded chunk by chunk through Mp3Stream and mixed down, while the
 * rest goes to the WAV reader, which opens the path itself.
 */
#include "platform/audio/RecordingFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/audio/Mp3Stream.h"
#include "platform/media/AudioInput.h"
#include "platform/media/WavFileSource.h"

namespace audio {

namespace {

bool looksLikeMp3(const std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "ID3") == 0) return true;
  // An MPEG frame starts with eleven set bits: FF FB passes because FB & E0 is E0. The casts
  // matter where char is signed, as 0xFF would then compare as -1.
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

rt::Result<RecordingSamples> decodeMp3(std::string bytes) {
  auto stream = Mp3Stream::open(std::make_shared<const std::string>(std::move(bytes)));
  if (!stream.ok()) {
    return rt::Status::Error(RecordingFile::kErrorDomain, 2,
                             "not a readable MP3: " + stream.status().message());
  }
  auto& mp3 = *stream.value();
  const int channels = std::max(1, mp3.channels());
  RecordingSamples out;
  out.sampleRate = mp3.sampleRate();
  std::vector<int16_t> chunk(4096 * static_cast<std::size_t>(channels));
  for (;;) {
    // A call may fill less than the chunk, so only the returned count is used and only 0 ends the
    // loop.
    auto frames = mp3.read(chunk.data(), chunk.size() / static_cast<std::size_t>(channels));
    if (!frames.ok()) {
      return rt::Status::Error(RecordingFile::kErrorDomain, 2,
                               "not a readable MP3: " + frames.status().message());
    }
    if (*frames == 0) break;
    for (std::size_t f = 0; f < *frames; ++f) {
      // Summed as int because two samples can exceed 16 bits: 30000 + 20000 = 50000, averaged to
      // 25000.
      int sum = 0;
      for (int c = 0; c < channels; ++c)
        sum += chunk[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      out.samples.push_back(static_cast<int16_t>(sum / channels));
    }
  }
  return out;
}

}  // namespace

rt::Result<RecordingSamples> RecordingFile::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return rt::Status::Error(kErrorDomain, 1, "cannot read " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (looksLikeMp3(bytes)) return decodeMp3(std::move(bytes));
  auto wav = media::WavFileSource::open(path, 0);
  if (!wav.ok())
    return rt::Status::Error(kErrorDomain, 2, "neither WAV nor MP3: " + wav.status().message());
  return RecordingSamples{wav.value()->samples(), wav.value()->sampleRate()};
}

rt::Status RecordingFile::feedToMicrophone(const std::filesystem::path& path) {
  auto recording = read(path);
  if (!recording.ok()) return recording.status();
  // Only the samples are moved out; the rate is a plain double and stays readable beside the move.
  media::AudioInput::feedNextRecording(std::move(recording.value().samples),
                                       recording.value().sampleRate);
  return rt::Status::OK();
}

}  // namespace audio
