#pragma once

// TrackRecording: the record of one drawing recording besides its pixels:
// the node list, the recording time with pauses left out, and the voice
// ("Track.mp3" in the track folder, through QVAudioRecord). A recording with
// voice keeps nodes and voice; a doodle keeps neither. finish() stops the
// voice, writes "Track.svdt" and packs the track folder into the package.
//
// Thread-safe: the main thread appends at touch-down and lift, clear and
// photo, the capture thread at every tick; one lock serialises the appends
// and the time accounting. Times come from the program's clock (rt::Clock's
// wall time), so the manual clock of tests steps them. Failures are logged and
// leave what was written: a recorder that cannot start leaves the package
// without voice, a track file that cannot be opened leaves none.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drawing/board/SVBaseNode.h"

class QVAudioRecord;

class TrackRecording {
 public:
  using NodeList = std::vector<std::shared_ptr<SVBaseNode>>;
  // A timestamp node follows every 12th capture tick.
  static constexpr int kTicksPerTimeStamp = 12;

  TrackRecording() = default;
  ~TrackRecording();
  TrackRecording(const TrackRecording&) = delete;
  TrackRecording& operator=(const TrackRecording&) = delete;

  // Begins a recording: empties the node list, notes the start, and with
  // voice makes the recorder for "Track.mp3" (started by startVoice).
  void begin(bool withVoice);
  void startVoice();
  bool withVoice() const;

  // Appends a node (nothing for a doodle).
  void append(std::shared_ptr<SVBaseNode> node);
  // Before a touch-down: when the last pen sample is still a finger-down one
  // (the lift fell between two ticks), appends a pen-up node, so that a replay
  // ends the earlier stroke there instead of joining it to the new one.
  void endOpenStroke();
  NodeList nodes() const;

  // Pause and resume: the voice follows, the time paused is left out.
  void pause();
  void resume();
  // Milliseconds recorded so far, pauses left out, truncated toward zero.
  std::int64_t elapsedMs() const;
  // Counts one capture tick on the process-wide counter; true when this tick
  // brings a timestamp node (the counter is then set back to 0).
  static bool countTick();

  // Stops the voice; with voice writes the track file and the package at
  // `packagePath`. Answers the recording's length in milliseconds.
  std::int64_t finish(float boardWidth, float boardHeight, const std::string& packagePath);
  // Stops the voice at once and keeps nothing of it.
  void cancel();

  // The microphone's current peak level, 0 to 1; 0 without voice.
  float volume() const;
  // Milliseconds since 1970 at the start, and the start as local text.
  std::int64_t startTimeStamp() const;
  std::string svdtHeaderTime() const;

 private:
  std::int64_t nowMicroseconds() const;
  std::int64_t elapsedMsLocked(std::int64_t now) const;
  std::shared_ptr<QVAudioRecord> takeRecorder();

  mutable std::mutex mutex_;  // guards everything below
  bool withVoice_ = false;
  NodeList nodes_;
  // Microseconds since 1970 on the program's clock: whole numbers, so that
  // tick-aligned times give whole milliseconds.
  std::int64_t startMicroseconds_ = 0;
  std::string svdtHeaderTime_;
  std::int64_t pausedMicroseconds_ = 0;  // finished pauses only
  std::int64_t pausedAt_ = 0;
  bool paused_ = false;
  std::shared_ptr<QVAudioRecord> recorder_;
};
