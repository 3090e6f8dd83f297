/*
 * Guards one Mp3ChunkWriter with a started flag and passes PCM on to it. start() creates the
 * writer, addData() and setCancelRecord() reach it under the mutex, and stop() takes it out and
 * finishes it. The stop flag is only stored here; it halts nothing by itself.
 */
#include "common/voice/PCMToMP3.h"

#include "common/voice/Mp3ChunkWriter.h"
#include "platform/runtime/log/Log.h"

std::shared_ptr<PCMToMP3> PCMToMP3::create() { return std::make_shared<PCMToMP3>(); }

PCMToMP3::PCMToMP3() = default;

PCMToMP3::~PCMToMP3() { stop(); }

void PCMToMP3::setFilePath(const std::string& filePath) {
  std::lock_guard lock(mutex_);
  filePath_ = filePath;
}

std::string PCMToMP3::filePath() const {
  std::lock_guard lock(mutex_);
  return filePath_;
}

void PCMToMP3::start() {
  std::lock_guard lock(mutex_);
  if (isStart_) return;
  isStart_ = true;
  stopRecord_ = false;
  cancelRecord_ = false;
  dataArr_.clear();
  Mp3ChunkWriter::Settings settings;
  settings.inSampleRate = kSampleRate;
  settings.outSampleRate = 0;
  settings.bitRate = kBitRate;
  settings.quality = kQuality;
  auto started = Mp3ChunkWriter::start(filePath_, settings);
  // isStart_ stays true after a failure, so further start() calls return early instead of trying
  // again, and addData() drops its chunks until stop().
  if (!started.ok()) {
    rt::Log::warn("PCM to MP3 not started: {}", started.status().toString());
    return;
  }
  writer_ = std::move(started).value();
}

void PCMToMP3::addData(const std::vector<uint8_t>& data) { addData(data.data(), data.size()); }

void PCMToMP3::addData(const uint8_t* bytes, std::size_t length) {
  std::lock_guard lock(mutex_);
  if (writer_) {
    writer_->append(bytes, length);
  } else if (!isStart_) {
    dataArr_.emplace_back(bytes, bytes + length);
  }
}

void PCMToMP3::stop() {
  std::shared_ptr<Mp3ChunkWriter> writer;
  {
    std::lock_guard lock(mutex_);
    if (!isStart_) return;
    stopRecord_ = true;
    // Once the writer is moved out, a concurrent addData() finds none while isStart_ is still
    // true, and drops its chunk.
    writer = std::move(writer_);
    writer_.reset();
  }
  // finish() runs without the mutex because it waits for the encoding thread; holding the mutex
  // would block addData() for that long.
  if (writer) writer->finish(!writer->cancelled());
  std::lock_guard lock(mutex_);
  isStart_ = false;
}

bool PCMToMP3::isStart() const {
  std::lock_guard lock(mutex_);
  return isStart_;
}

void PCMToMP3::setCancelRecord(bool cancel) {
  std::lock_guard lock(mutex_);
  cancelRecord_ = cancel;
  if (writer_) writer_->setCancel(cancel);
}

bool PCMToMP3::cancelRecord() const {
  std::lock_guard lock(mutex_);
  return cancelRecord_;
}

void PCMToMP3::setStopRecord(bool stop) {
  std::lock_guard lock(mutex_);
  stopRecord_ = stop;
}

bool PCMToMP3::stopRecord() const {
  std::lock_guard lock(mutex_);
  return stopRecord_;
}

std::size_t PCMToMP3::queuedChunks() const {
  std::lock_guard lock(mutex_);
  return writer_ ? writer_->queuedChunks() : dataArr_.size();
}
