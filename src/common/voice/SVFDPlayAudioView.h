#pragma once

// SVFDPlayAudioView: the player of a post's voice note (view type 0: large
// images, title "语音 %02d\"") and of a notice row's (view type 1: small
// images, no title). It fetches the note once through the shared downloader
// into the user's audio folder, shows its length, plays it with the images
// cycling every 0.3 s and the title following the position, and stops at the
// end. One note plays at a time in the whole client: starting a player stops
// the one registered as playing, and a cell that shows the same model again
// gets the playing view back from dequeueReusablePlayAudioViewWithIdentifier.
//
// A note still being uploaded is named by its bare file name in the user's
// upload folder; it is copied into the audio folder where the downloader
// looks, so it plays at once. Only a plain file name is taken from there.
//
// Main thread only. The registry of the playing view and the requested view
// type are process-wide, reset with the singletons. Failures show a note:
// "音频文件不存在" (no file at play time), "播放失败" (the file does not play).

#include <memory>
#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "request/transfer/SVFDHttpDownLoaderDelegate.h"

class SVFDPlayAudioView : public ui::View, public SVFDHttpDownLoaderDelegate, public audio::AudioPlayerDelegate {
 public:
  static constexpr int kPostType = 0;
  static constexpr int kNoticeType = 1;
  static constexpr double kPostHeight = 49;
  static constexpr double kNoticeWidth = 50;
  static constexpr double kTick = 0.3;
  static constexpr const char* kMissingFileText = "音频文件不存在";
  static constexpr const char* kPlayFailedText = "播放失败";

  // The view playing for `model` when there is one, else a new view of
  // `viewType`; the type is also the one of the next audioView().
  static std::shared_ptr<SVFDPlayAudioView> dequeueReusablePlayAudioViewWithIdentifier(const void* model,
                                                                                      int viewType);
  // A new view of the requested type.
  static std::shared_ptr<SVFDPlayAudioView> audioView();
  // Stops the registered views' ticks and empties the registry.
  static void clear();
  // The view registered as playing, if any.
  static std::shared_ptr<SVFDPlayAudioView> playingView();

  std::string className() const override { return "SVFDPlayAudioView"; }
  void initWithFrame(const ui::Rect& frame) override;
  ~SVFDPlayAudioView() override;

  int viewType() const { return viewType_; }
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(const std::string& identifier) { identifier_ = identifier; }
  const std::string& url() const { return url_; }
  int duration() const { return duration_; }
  // Stores the seconds and shows them.
  void setDuration(int seconds);
  // Prepares the note's file (fetched once, or copied from the upload folder).
  void setUrl(const std::string& url);

  void onPlayTouch();
  void play();
  void stop();
  bool isPlaying() const { return player_ && player_->isPlaying(); }

  const std::shared_ptr<ui::Button>& btnPlay() const { return btnPlay_; }
  int index() const { return index_; }
  // The image name of an animation frame for the view's type.
  std::string frameImageName(int frame) const;
  // The title for whole seconds: "语音 %02d\"" for posts, nothing for notice rows.
  std::string titleText(int seconds) const;

  void onDownloadComplete(const std::string& url) override;
  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 private:
  void tick();
  void showSeconds(int seconds);
  void showFrame(int frame);
  // Whole seconds of the local file's length (the running player's when playing).
  int fileSeconds(const std::string& path) const;

  int viewType_ = kPostType;
  std::string identifier_;
  std::string url_;
  int duration_ = 0;
  int index_ = 3;
  std::shared_ptr<ui::Button> btnPlay_;
  std::shared_ptr<audio::AudioPlayer> player_;
  std::shared_ptr<rt::Timer> timer_;
};
