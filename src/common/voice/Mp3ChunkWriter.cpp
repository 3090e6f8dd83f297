/*
 * Moves PCM from the callers' threads through a mutex-guarded queue to one encoding thread and on
 * to an MP3 file. start() settles the encoder and the file before the thread exists, append() adds
 * copies, and writeThread() takes them from the front. The encoder, the file and the output buffer
 * carry no lock: the thread owns them until finish() has joined it, and finish() alone uses them
 * afterwards.
 */
#include "common/voice/Mp3ChunkWriter.h"

#include <lame/lame.h>

#include <cstring>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"

rt::Result<std::unique_ptr<Mp3ChunkWriter>> Mp3ChunkWriter::start(const std::string& path,
                                                                   const Settings& settings) {
  lame_t lame = lame_init();
  if (!lame) return rt::Status::Error(kErrorDomain, 2, "LAME could not be initialised");
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, settings.inSampleRate);
  if (settings.outSampleRate > 0) lame_set_out_samplerate(lame, settings.outSampleRate);
  lame_set_brate(lame, settings.bitRate);
  // Joint stereo as asked; with one input channel LAME writes a mono stream.
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_quality(lame, settings.quality);
  lame_set_bWriteVbrTag(lame, 1);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return rt::Status::Error(kErrorDomain, 2, "LAME refused the settings");
  }
  // The file is opened only after LAME has accepted the settings, so a refused setup leaves an
  // existing file at the path untouched.
  std::FILE* file = path.empty() ? nullptr : rt::Files::openForWriting(path);
  if (!file) {
    lame_close(lame);
    return rt::Status::Error(kErrorDomain, 1, "cannot open " + path + ": " + std::strerror(errno));
  }
  // The thread starts only once the object is complete. Its raw pointer stays valid because
  // finish(), which the destructor also calls, joins the thread.
  auto writer = std::make_unique<Mp3ChunkWriter>(file, lame);
  writer->thread_ = std::thread([raw = writer.get()] { raw->writeThread(); });
  return writer;
}

Mp3ChunkWriter::Mp3ChunkWriter(std::FILE* file, lame_global_struct* lame) : file_(file), lame_(lame) {}

// Does nothing more after an explicit finish(); otherwise the chunks still queued are dropped.
Mp3ChunkWriter::~Mp3ChunkWriter() { finish(false); }

void Mp3ChunkWriter::append(const uint8_t* bytes, std::size_t length) {
  // Halving rounds down: 5 bytes give 2 samples, and the copy takes 4 bytes. A length of 0 or 1
  // queues nothing.
  std::vector<int16_t> chunk(length / 2);
  if (chunk.empty()) return;
  std::memcpy(chunk.data(), bytes, chunk.size() * sizeof(int16_t));
  {
    std::lock_guard lock(mutex_);
    dataArr_.push_back(std::move(chunk));
  }
  wake_.notify_one();
}

void Mp3ChunkWriter::setCancel(bool cancel) {
  {
    std::lock_guard lock(mutex_);
    cancel_ = cancel;
  }
  wake_.notify_one();
}

std::size_t Mp3ChunkWriter::queuedChunks() const {
  std::lock_guard lock(mutex_);
  return dataArr_.size();
}

void Mp3ChunkWriter::writeThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !dataArr_.empty() || stop_ || cancel_; });
    if (cancel_ || dataArr_.empty()) break;  // cancelled, or stopped with nothing left
    // The chunk stays queued while it is encoded, so appends go on meanwhile.
    const std::vector<int16_t>& chunk = dataArr_.front();
    // Encoding runs unlocked. The reference survives appends because push_back on a deque leaves
    // references to its elements valid, and only this thread pops.
    lock.unlock();
    const std::size_t samples = chunk.size();
    // 1000 samples ask for 1000 + 250 + 7200 = 8450 bytes.
    const std::size_t needed = outputBufferSize(samples);
    if (mp3Buffer_.size() < needed) mp3Buffer_.resize(needed);
    // The same samples as left and right; LAME reads one channel.
    const int written = lame_encode_buffer(lame_, chunk.data(), chunk.data(), static_cast<int>(samples),
                                           mp3Buffer_.data(), static_cast<int>(mp3Buffer_.size()));
    if (written > 0) {
      writeOut(mp3Buffer_.data(), static_cast<std::size_t>(written));
    } else if (written < 0) {
      rt::Log::warn("MP3 encoding failed ({})", written);
    }
    lock.lock();
    dataArr_.pop_front();
  }
}

void Mp3ChunkWriter::writeOut(const unsigned char* bytes, std::size_t length) {
  if (std::fwrite(bytes, 1, length, file_) != length && !writeFailed_) {
    writeFailed_ = true;
    rt::Log::warn("MP3 file write failed: {}", std::strerror(errno));
  }
}

void Mp3ChunkWriter::finish(bool drain) {
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    stop_ = true;
    if (!drain) cancel_ = true;
  }
  // The mutex is released before the join, since the writer thread needs it to leave its wait or
  // to pop its chunk.
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // LAME holds up to two frames of samples; without the flush they are lost.
  if (mp3Buffer_.size() < outputBufferSize(0)) mp3Buffer_.resize(outputBufferSize(0));
  const int flushed = lame_encode_flush(lame_, mp3Buffer_.data(), static_cast<int>(mp3Buffer_.size()));
  if (flushed > 0) writeOut(mp3Buffer_.data(), static_cast<std::size_t>(flushed));
  // LAME left room for its Info frame at the start of the stream.
  const std::size_t tagSize = lame_get_lametag_frame(lame_, mp3Buffer_.data(), mp3Buffer_.size());
  // The tag goes in last, over the start of the file, when the totals it records are known.
  if (tagSize > 0 && tagSize <= mp3Buffer_.size() && std::fseek(file_, 0, SEEK_SET) == 0) {
    writeOut(mp3Buffer_.data(), tagSize);
  }
  if (std::fclose(file_) != 0 && !writeFailed_) rt::Log::warn("MP3 file close failed: {}", std::strerror(errno));
  file_ = nullptr;
  lame_close(lame_);
  lame_ = nullptr;
}
