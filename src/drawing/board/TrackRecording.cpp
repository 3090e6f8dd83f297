/*
 * Collects the nodes, the timing and the voice recorder of one recording, and turns them into a
 * package at the end. begin resets the state, startVoice starts the recorder, append gathers
 * nodes, and finish or cancel takes the recorder away. One mutex guards the state, but the
 * recorder is started, paused and stopped after the lock is released, so a slow audio call does
 * not hold up a thread that appends.
 */
#include "drawing/board/TrackRecording.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "common/voice/QVAudioRecord.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"

namespace {

// Shared by every board and never reset, so the first timestamp of a
// recording comes after 1 to 12 ticks.
std::atomic<int> gTickCounter{0};

}  // namespace

TrackRecording::~TrackRecording() { cancel(); }

std::int64_t TrackRecording::nowMicroseconds() const {
  const auto since1970 = rt::Clock::shared().wallNow().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(since1970).count();
}

void TrackRecording::begin(bool withVoice) {
  // Taken before the lock below, because takeRecorder locks the same non-recursive mutex and would
  // deadlock under it.
  auto earlier = takeRecorder();
  if (earlier) earlier->cancelRecord();
  std::lock_guard lock(mutex_);
  withVoice_ = withVoice;
  nodes_.clear();
  pausedMicroseconds_ = 0;
  paused_ = false;
  svdtHeaderTime_.clear();
  if (!withVoice) return;
  startMicroseconds_ = nowMicroseconds();
  svdtHeaderTime_ = rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(rt::Date::now());
  recorder_ = QVAudioRecord::create();
  recorder_->setFilePath((TrackPackage::trackFolder() / "Track.mp3").string());
}

void TrackRecording::startVoice() {
  std::shared_ptr<QVAudioRecord> recorder;
  {
    std::lock_guard lock(mutex_);
    recorder = recorder_;
  }
  if (recorder) recorder->record();
}

bool TrackRecording::withVoice() const {
  std::lock_guard lock(mutex_);
  return withVoice_;
}

void TrackRecording::append(std::shared_ptr<SVBaseNode> node) {
  std::lock_guard lock(mutex_);
  if (withVoice_) nodes_.push_back(std::move(node));
}

void TrackRecording::endOpenStroke() {
  std::lock_guard lock(mutex_);
  if (!withVoice_) return;
  // Time marks, photos and clears say nothing of the finger: look past them.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const auto* sample = dynamic_cast<const SVDrawNode*>(it->get());
    if (!sample) continue;
    // Pushes straight into nodes_, as append would lock again. The push may invalidate the
    // iterators, so the return has to follow at once.
    if (sample->btnDown() != 0) nodes_.push_back(std::make_shared<SVBlankNode>());
    return;
  }
}

TrackRecording::NodeList TrackRecording::nodes() const {
  std::lock_guard lock(mutex_);
  return nodes_;
}

void TrackRecording::pause() {
  std::shared_ptr<QVAudioRecord> recorder;
  {
    std::lock_guard lock(mutex_);
    // A second pause must not move pausedAt_, or the time since the first one would count as
    // recorded.
    if (paused_) return;
    paused_ = true;
    pausedAt_ = nowMicroseconds();
    recorder = recorder_;
  }
  if (recorder) recorder->pause();
}

void TrackRecording::resume() {
  std::shared_ptr<QVAudioRecord> recorder;
  {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    pausedMicroseconds_ += nowMicroseconds() - pausedAt_;
    recorder = recorder_;
  }
  if (recorder) recorder->record();
}

std::int64_t TrackRecording::elapsedMsLocked(std::int64_t now) const {
  // Start 1000000, now 6500000 and 2000000 paused give 3500000 microseconds, so 3500 ms.
  return (now - startMicroseconds_ - pausedMicroseconds_) / 1000;
}

std::int64_t TrackRecording::elapsedMs() const {
  std::lock_guard lock(mutex_);
  return elapsedMsLocked(nowMicroseconds());
}

bool TrackRecording::countTick() {
  // fetch_add answers the old value, so the 1 makes it this tick's number: a counter at 11 gives
  // 12, which brings a timestamp and resets it.
  const int count = gTickCounter.fetch_add(1) + 1;
  if (count % kTicksPerTimeStamp != 0) return false;
  gTickCounter = 0;
  return true;
}

std::shared_ptr<QVAudioRecord> TrackRecording::takeRecorder() {
  std::lock_guard lock(mutex_);
  // Leaves recorder_ null in the same locked step, so of two callers just one gets the recorder
  // and stops it.
  return std::exchange(recorder_, nullptr);
}

// The length is measured before the recorder stops, so the time that stopping takes is not
// counted. The lock is released first, because takeRecorder, withVoice, svdtHeaderTime and nodes
// each take it themselves.
std::int64_t TrackRecording::finish(float boardWidth, float boardHeight, const std::string& packagePath) {
  std::int64_t length = 0;
  {
    std::lock_guard lock(mutex_);
    // A doodle has no start time and no length.
    if (withVoice_) length = elapsedMsLocked(nowMicroseconds());
  }
  // When stop() returns, Track.mp3 is complete and closed.
  if (auto recorder = takeRecorder()) recorder->stop();
  if (!withVoice()) return length;
  TrackFileOperation writer;
  writer.openFile((TrackPackage::trackFolder() / "Track.svdt").string(), false);
  writer.writeHeadToFile({svdtHeaderTime(), length, boardWidth, boardHeight});
  // nodes() answers a copy of the list, so an append from another thread cannot disturb the
  // writing.
  writer.writeFrame(nodes());
  // Closing writes out what stdio still buffers; packing before this could store a track file that
  // lacks its last records.
  writer.closeFile();
  if (auto status = TrackPackage::zip2SvdtFile(packagePath); !status.ok())
    rt::Log::warn("drawing package not written: {}", status.toString());
  return length;
}

void TrackRecording::cancel() {
  // Stops the microphone at once; what it wrote is of no use any more.
  if (auto recorder = takeRecorder()) recorder->stopDealRemain(false);
}

float TrackRecording::volume() const {
  std::lock_guard lock(mutex_);
  // Test and call share one lock, so takeRecorder cannot empty recorder_ between them.
  return recorder_ ? recorder_->getVolume() : 0.0F;
}

std::int64_t TrackRecording::startTimeStamp() const {
  std::lock_guard lock(mutex_);
  return startMicroseconds_ / 1000;
}

std::string TrackRecording::svdtHeaderTime() const {
  std::lock_guard lock(mutex_);
  return svdtHeaderTime_;
}
