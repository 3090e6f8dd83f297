#pragma once

// ReviewRecordingPlayer: plays a pupil's recording in the teacher's review:
// an address of one or more segments joined by "|", each made playable by
// the module's audio address rule, fetched asynchronously and played in
// turn. Reports once per play: Finished after the last segment, Failed when
// a segment cannot be fetched or decoded (nothing keeps turning), NoAddress
// at once when the address is empty or its first segment is. stop() ends a
// play without a report. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"

class SVKEAudioPlayer;

class ReviewRecordingPlayer : public audio::AudioPlayerDelegate,
                              public std::enable_shared_from_this<ReviewRecordingPlayer> {
 public:
  enum class Outcome { Finished, Failed, NoAddress };
  using Report = std::function<void(Outcome outcome)>;
  static constexpr const char* kNoAddressText = "该音频文件地址不存在";
  static constexpr const char* kFailedText = "音频加载失败";

  static std::shared_ptr<ReviewRecordingPlayer> create(Report report);

  void play(const std::string& address);
  void stop();
  bool playing() const { return playing_; }
  // The segment playing or being fetched.
  size_t segment() const { return index_; }

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 private:
  void playSegment();
  void end(Outcome outcome);

  Report report_;
  std::vector<std::string> segments_;
  size_t index_ = 0;
  bool playing_ = false;
  int generation_ = 0;  // a stop or a new play drops the replies of the old one
  std::shared_ptr<SVKEAudioPlayer> player_;
};
