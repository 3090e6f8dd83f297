#pragma once

// PCMToMP3: turns 16-bit mono PCM at 16000 Hz that another component records
// (the speech evaluator's microphone) into an MP3 file while the recording
// goes on: 128 kbit/s constant, quality 2, mono, the output rate of LAME's
// choosing. The twin of the voice recorder without the capture side.
//
// Use: create(); setFilePath(); for every buffer, start() (which acts only
// the first time) and addData(); at the end stop(), which returns once every
// chunk added before it is written, the encoder flushed and the file closed.
// Data added before the first start() is dropped by it. With cancelRecord
// set, the writer stops after the chunk in progress and the rest is not
// written. One converter per recording.
//
// Shared (std::shared_ptr). addData may be called from any thread (the
// speech kit's); start and stop from one thread at a time. Failures (no
// path, a file that cannot be opened) are logged; nothing is written then.
// Destroying a started converter stops it.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Mp3ChunkWriter;

class PCMToMP3 {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr int kBitRate = 128;  // kbit/s
  static constexpr int kQuality = 2;

  static std::shared_ptr<PCMToMP3> create();
  ~PCMToMP3();

  void setFilePath(const std::string& filePath);
  std::string filePath() const;

  void start();
  void addData(const std::vector<uint8_t>& data);
  void addData(const uint8_t* bytes, std::size_t length);
  void stop();

  bool isStart() const;
  void setCancelRecord(bool cancel);
  bool cancelRecord() const;
  void setStopRecord(bool stop);
  bool stopRecord() const;
  // Chunks waiting to be encoded.
  std::size_t queuedChunks() const;

  PCMToMP3();

 private:
  mutable std::mutex mutex_;  // guards the fields below
  std::string filePath_;
  bool isStart_ = false;
  bool cancelRecord_ = false;
  bool stopRecord_ = false;
  std::deque<std::vector<uint8_t>> dataArr_;  // chunks added before start()
  std::shared_ptr<Mp3ChunkWriter> writer_;
};
