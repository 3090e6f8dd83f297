#pragma once

// QVAudioRecord: records the microphone straight into an MP3 file, the one
// recorder of every voice feature (chat hold-to-talk, friend-zone voice
// notes, the drawing board's sound track, the English module's answers).
// It captures 16-bit mono PCM at 22050 Hz through the platform's audio input
// (its buffers of 4000 bytes arrive on the input's own queue), queues each
// buffer, and its writer thread encodes them with LAME (64 kbit/s constant,
// quality 5, mono) and appends the frames to the file while the recording
// goes on. When the recording ends the encoder is flushed, so the file holds
// every captured sample.
//
// A new recorder per recording, or one reused with a new path each time:
// record() starts (or resumes after pause()), stop() writes everything
// captured and closes the file, cancelRecord() stops at once and deletes the
// file, stopDealRemain(false) stops at once and keeps what was written. The
// recorder adds no extension and makes no folder. It never calls its
// delegate: users set one only to keep a reference.
//
// Shared (std::shared_ptr). Thread-safe: record, pause and the ends are
// serialised (a caller may stop from a background queue while the main queue
// reads getVolume and duration). Failures are logged, as the platform's audio
// calls are: no file path ("文件保存路径为空"), no microphone ("没有可用的音频输入设备"),
// a file that cannot be opened; nothing starts then. Destroying the recorder
// ends a recording as stopDealRemain(false) does.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/PcmFormat.h"

namespace media {
class AudioInput;
}
class Mp3ChunkWriter;

class QVAudioRecord {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr std::size_t kBufferBytes = 4000;
  static constexpr int kBitRate = 64;  // kbit/s
  static constexpr int kQuality = 5;

  static std::shared_ptr<QVAudioRecord> create();
  ~QVAudioRecord();

  void setFilePath(const std::string& filePath);
  std::string filePath() const;
  void setDelegate(std::weak_ptr<void> delegate);
  std::shared_ptr<void> delegate() const;

  // Starts a recording into filePath(), or resumes a paused one.
  void record();
  // Pauses capture; the file and the encoder stay. No effect unless recording.
  void pause();
  // Ends the recording after every captured chunk has been written.
  void stop();
  // Ends at once and deletes the file at filePath().
  void cancelRecord();
  // The common end: dealRemain writes the chunks still queued, otherwise the
  // writer stops after the chunk in progress (the file is kept).
  void stopDealRemain(bool dealRemain);

  // Seconds recorded since the last record() that started a recording; kept after the end.
  double duration() const;
  // The input's peak level, 0 silence to 1 full scale; 0 when not capturing.
  float getVolume() const;

  bool isPause() const;
  bool isRecording() const;
  int64_t countOfFrames() const { return countOfFrames_->load(); }
  int samplerate() const { return samplerate_; }
  const media::PcmFormat& recordFormat() const { return recordFormat_; }

  QVAudioRecord();

 private:
  void setRecordingDescription();

  std::mutex controlMutex_;  // serialises record, pause and the ends
  mutable std::mutex mutex_;  // guards the fields below
  std::string filePath_;
  std::weak_ptr<void> delegate_;
  std::shared_ptr<media::AudioInput> audioQueue_;
  std::shared_ptr<Mp3ChunkWriter> writer_;
  bool isPause_ = false;

  const int samplerate_ = kSampleRate;
  media::PcmFormat recordFormat_;
  // Written by the capture callback, read by duration().
  const std::shared_ptr<std::atomic<int64_t>> countOfFrames_ = std::make_shared<std::atomic<int64_t>>(0);
};
