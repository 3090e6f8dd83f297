#pragma once

// RecordingFile: a WAV (16-bit PCM) or MP3 file read whole as mono samples at
// the file's own rate, and fed to the phone's microphone as its next
// recording (media::AudioInput::feedNextRecording), so that a person or a
// script chooses what the stand-in microphone hears. MP3 is told by its
// content (an ID3 tag or a frame header), anything else is read as WAV.
//
// Failures (domain "RecordingFile"): 1 the file cannot be read, 2 it is
// neither a readable WAV nor MP3 (the decoder's reason follows). Any thread.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace audio {

struct RecordingSamples {
  std::vector<int16_t> samples;  // mono
  double sampleRate = 0;
};

class RecordingFile {
 public:
  static constexpr const char* kErrorDomain = "RecordingFile";

  static rt::Result<RecordingSamples> read(const std::filesystem::path& path);
  // Reads the file and feeds it as the microphone's next recording.
  static rt::Status feedToMicrophone(const std::filesystem::path& path);
};

}  // namespace audio
