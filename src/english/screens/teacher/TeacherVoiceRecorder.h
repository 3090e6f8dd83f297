#pragma once

// TeacherVoiceRecorder: the teacher's press-and-hold voice recording (a
// comment in the review, a remark when assigning). While the finger is down
// a 120 x 120 panel (view tag 1001) shows the microphone's level, refreshed
// every 0.1 s, and the time recorded, counted every second ("00:01" at the
// start); sliding 30 points or more up arms the cancel. The end either keeps
// the recording (its file complete, reported on the main queue) or deletes
// it; a recording of less than a second of sound is refused (deleted,
// reported as too short): it holds too little to play. A new QVAudioRecord
// per press; a recorder that cannot start (no microphone, no folder) records
// nothing and its end reports nothing kept.
//
// Made by the screen that records; main thread only (the recorder's final
// stop runs on a global queue).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class QVAudioRecord;

class TeacherVoiceRecorder : public std::enable_shared_from_this<TeacherVoiceRecorder> {
 public:
  static constexpr int kOverlayTag = 1001;
  static constexpr double kCancelDistance = 30;
  static constexpr const char* kSlideHint = "向上滑动，取消录音";
  static constexpr double kShortestSeconds = 1.0;
  static constexpr const char* kTooShort = "录音时间过短";
  enum class Outcome {
    Kept,      // the file holds the whole recording
    Dropped,   // cancelled, or nothing recorded
    TooShort,  // less than kShortestSeconds of sound: deleted
  };
  // seconds: the time counted, for a kept recording (0 otherwise).
  using Finished = std::function<void(Outcome outcome, int seconds)>;

  static std::shared_ptr<TeacherVoiceRecorder> create();
  ~TeacherVoiceRecorder();

  // Starts recording into `file` and shows the panel on `host`, centred
  // across, its centre 50 points below `titleBottom`. `start` is the press
  // point in `host`.
  void begin(const std::shared_ptr<ui::View>& host, const std::filesystem::path& file, ui::Point start,
             double titleBottom);
  // The finger moved to `point` (in the host).
  void moved(ui::Point point);
  // The press ended; a cancelled press, `keep` false or a recording too
  // short deletes the file.
  void end(bool keep, Finished finished);

  bool cancelRecord() const { return cancelRecord_; }
  bool recording() const { return recorder_ != nullptr; }
  // The recorder of the press under way; null otherwise.
  const std::shared_ptr<QVAudioRecord>& recorder() const { return recorder_; }
  const std::shared_ptr<ui::View>& overlay() const { return overlay_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& levelImage() const { return levelImage_; }

  // The level picture for a level of 0 to 1 ("KEicon-mic-02" .. "-20"); none
  // outside (0, 1].
  static std::optional<std::string> levelImageName(float level);
  // "mm:ss".
  static std::string timeText(int minute, int second);

 private:
  void updateTheTime();
  void updateThePic();
  void stopTimers();

  std::shared_ptr<QVAudioRecord> recorder_;
  std::shared_ptr<ui::View> overlay_;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::ImageView> levelImage_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> hintLabel_;
  std::shared_ptr<rt::Timer> timeTimer_;
  std::shared_ptr<rt::Timer> picTimer_;
  ui::Point startLocation_;
  bool cancelRecord_ = false;
  int allTime_ = 0;
  int minute_ = 0;
  int second_ = 0;
};
