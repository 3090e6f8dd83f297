#pragma once

// Mp3ChunkWriter: encodes 16-bit mono PCM to an MP3 file with LAME while the
// PCM still comes in. Chunks are queued by append() (any thread) and encoded
// in order on the writer's own thread, which waits while the queue is empty.
// finish() ends it: with `drain`, after every chunk queued so far; without,
// after the chunk in progress (the rest is dropped). It then flushes the
// encoder (the samples LAME still holds, so the tail of the sound is kept),
// writes LAME's Info frame over the first frame (so that decoders know the
// exact length and leave out the encoder's delay and padding) and closes the
// file. The file holds MP3 frames only: no ID3 tag.
//
// Owned by one recorder (unique_ptr); append, setCancel and queuedChunks are
// thread-safe; finish is called once, from one thread. Failures: start()
// fails (domain "Mp3ChunkWriter") when the file cannot be opened (1) or LAME
// refuses the settings (2); a failed write is logged once and the rest of the
// recording is still consumed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/core/Status.h"

struct lame_global_struct;

class Mp3ChunkWriter {
 public:
  static constexpr const char* kErrorDomain = "Mp3ChunkWriter";

  struct Settings {
    int inSampleRate = 22050;
    int outSampleRate = 0;  // 0: LAME chooses from the input rate and the bit rate
    int bitRate = 64;       // kbit/s, constant
    int quality = 5;
  };

  // Opens `path` for writing (truncating it) and starts the writer thread.
  static rt::Result<std::unique_ptr<Mp3ChunkWriter>> start(const std::string& path, const Settings& settings);
  ~Mp3ChunkWriter();

  // Queues a copy of the PCM (native-order 16-bit samples; an odd last byte is dropped).
  void append(const uint8_t* bytes, std::size_t length);
  // The writer leaves after the chunk it is encoding; queued chunks stay unwritten.
  void setCancel(bool cancel);
  bool cancelled() const { return cancel_; }
  // Drains (or not), flushes, writes the Info frame, closes. Once only.
  void finish(bool drain);
  std::size_t queuedChunks() const;
  // What LAME needs at most for `samples` samples: 1.25 times the samples plus 7200 bytes.
  static std::size_t outputBufferSize(std::size_t samples) { return samples + samples / 4 + 7200; }

  Mp3ChunkWriter(std::FILE* file, lame_global_struct* lame);

 private:
  void writeThread();
  void writeOut(const unsigned char* bytes, std::size_t length);

  std::FILE* file_;            // writer thread until it ends, then finish()
  lame_global_struct* lame_;   // likewise
  std::vector<unsigned char> mp3Buffer_;  // likewise; grown as LAME asks
  bool writeFailed_ = false;   // likewise

  mutable std::mutex mutex_;  // guards dataArr_ and stop_
  std::condition_variable wake_;
  std::deque<std::vector<int16_t>> dataArr_;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};
  bool finished_ = false;
  std::thread thread_;
};
