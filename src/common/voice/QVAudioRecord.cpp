/*
 * Connects the platform's audio input to an Mp3ChunkWriter and keeps both for the length of one
 * recording. record() opens the writer, then starts an input whose callback counts frames and
 * appends bytes; stopDealRemain(), which the other endings share, shuts them in the reverse order.
 * controlMutex_ is taken first and held through a whole operation, while mutex_ covers the fields,
 * so that getters need not wait for a file to open or an encoder to drain.
 */
#include "common/voice/QVAudioRecord.h"

#include <filesystem>
#include <system_error>

#include "common/voice/Mp3ChunkWriter.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/log/Log.h"

std::shared_ptr<QVAudioRecord> QVAudioRecord::create() { return std::make_shared<QVAudioRecord>(); }

QVAudioRecord::QVAudioRecord() { setRecordingDescription(); }

QVAudioRecord::~QVAudioRecord() { stopDealRemain(false); }

void QVAudioRecord::setRecordingDescription() {
  recordFormat_.sampleRate = samplerate_;
  recordFormat_.channels = 1;
  recordFormat_.bitsPerChannel = 16;
}

void QVAudioRecord::setFilePath(const std::string& filePath) {
  std::lock_guard lock(mutex_);
  filePath_ = filePath;
}

std::string QVAudioRecord::filePath() const {
  std::lock_guard lock(mutex_);
  return filePath_;
}

void QVAudioRecord::setDelegate(std::weak_ptr<void> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<void> QVAudioRecord::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void QVAudioRecord::record() {
  std::lock_guard control(controlMutex_);
  std::string path;
  {
    std::lock_guard lock(mutex_);
    // A failed resume leaves isPause_ set, so the next record() tries again on the same input.
    if (isPause_ && audioQueue_) {
      if (audioQueue_->start().ok()) isPause_ = false;
      return;
    }
    if (audioQueue_) return;
    path = filePath_;
  }
  if (path.empty()) {
    rt::Log::warn("文件保存路径为空");
    return;
  }
  if (!media::AudioInput::hasAudioInput()) {
    rt::Log::warn("没有可用的音频输入设备");
    return;
  }
  // Reached only for a new recording: a resume has returned above, so its duration goes on from
  // the old count.
  countOfFrames_->store(0);
  auto& session = media::AudioSession::sharedInstance();
  session.setActive(true);
  session.setCategory(media::kAudioSessionCategoryPlayAndRecord);

  Mp3ChunkWriter::Settings settings;
  settings.inSampleRate = samplerate_;
  settings.outSampleRate = samplerate_;
  settings.bitRate = kBitRate;
  settings.quality = kQuality;
  // The writer exists before the input, so the first buffer already has somewhere to go. From here
  // a failure must also put the session category back.
  auto started = Mp3ChunkWriter::start(path, settings);
  if (!started.ok()) {
    rt::Log::warn("voice recording not started: {}", started.status().toString());
    session.setCategory(media::kAudioSessionCategorySoloAmbient);
    return;
  }
  std::shared_ptr<Mp3ChunkWriter> writer = std::move(started).value();
  // The capture callback holds what it feeds, never the recorder.
  auto frames = countOfFrames_;
  const int bytesPerFrame = recordFormat_.bytesPerFrame();
  auto input = media::AudioInput::newInput(recordFormat_, kBufferBytes,
                                           [frames, writer, bytesPerFrame](const uint8_t* bytes, std::size_t length) {
                                             // With 2-byte frames a buffer of 4000 bytes adds
                                             // 2000.
                                             frames->fetch_add(static_cast<int64_t>(length) / bytesPerFrame);
                                             writer->append(bytes, length);
                                           });
  const rt::Status status = input.ok() ? input.value()->start() : input.status();
  if (!status.ok()) {
    rt::Log::warn("voice recording not started: {}", status.toString());
    // The input is stopped before the writer is finished, as in stopDealRemain(), and false drops
    // the chunks still queued.
    if (input.ok()) input.value()->stop();
    writer->finish(false);
    session.setCategory(media::kAudioSessionCategorySoloAmbient);
    return;
  }
  // Buffers may have arrived already, since the callback holds its own writer; only from here do
  // isRecording() and getVolume() see the input.
  std::lock_guard lock(mutex_);
  audioQueue_ = std::move(input).value();
  writer_ = std::move(writer);
  isPause_ = false;
}

void QVAudioRecord::pause() {
  std::lock_guard control(controlMutex_);
  std::lock_guard lock(mutex_);
  if (!audioQueue_ || isPause_) return;
  audioQueue_->pause();
  isPause_ = true;
}

void QVAudioRecord::stop() { stopDealRemain(true); }

void QVAudioRecord::cancelRecord() {
  // Ending first closes the file, so this recorder no longer writes to it when it is removed.
  stopDealRemain(false);
  const std::string path = filePath();
  std::error_code error;
  if (!path.empty() && std::filesystem::exists(path, error)) {
    std::filesystem::remove(path, error);
    if (error) rt::Log::warn("delete file error{}", error.message());
  }
}

void QVAudioRecord::stopDealRemain(bool dealRemain) {
  std::lock_guard control(controlMutex_);
  std::shared_ptr<media::AudioInput> input;
  std::shared_ptr<Mp3ChunkWriter> writer;
  {
    // Taking both out under the lock makes a second ending find nothing to stop; it then only sets
    // the session category.
    std::lock_guard lock(mutex_);
    input = std::move(audioQueue_);
    writer = std::move(writer_);
    audioQueue_.reset();
    writer_.reset();
    isPause_ = false;
  }
  // No buffer reaches the writer once the input has stopped.
  if (input) input->stop();
  if (writer) writer->finish(dealRemain);
  media::AudioSession::sharedInstance().setCategory(media::kAudioSessionCategorySoloAmbient);
}

double QVAudioRecord::duration() const {
  // 44100 frames at 22050 Hz and one channel give 2.0 seconds. The frame count is atomic, so no
  // lock is taken.
  return static_cast<double>(countOfFrames_->load()) / recordFormat_.sampleRate / recordFormat_.channels;
}

float QVAudioRecord::getVolume() const {
  std::lock_guard lock(mutex_);
  return audioQueue_ ? audioQueue_->peakPower() : 0.0f;
}

bool QVAudioRecord::isPause() const {
  std::lock_guard lock(mutex_);
  return isPause_;
}

bool QVAudioRecord::isRecording() const {
  std::lock_guard lock(mutex_);
  return audioQueue_ != nullptr;
}
