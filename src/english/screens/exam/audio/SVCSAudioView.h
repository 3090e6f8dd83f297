#pragma once

// SVCSAudioView: a round play button for one audio item kept on the server
// and perhaps already on the device. The first tap plays the local file when
// there is one; otherwise it downloads the item (an indicator turning over
// the button meanwhile), keeps the bytes at the local path and plays them.
// All these buttons share one player and its decorations
// (SVCSPlayAudioSingleton): tapping the playing button pauses it, tapping it
// again resumes, tapping another stops the first and plays the second;
// stopPlayAudio stops whatever plays and keeps a download under way from
// starting when it ends.
//
// Only a 200 reply with a body that decodes as audio is kept and played; a
// failed download takes its indicator off, so the button can be tried again.
// The view's bytes, once held, stay for its life. The delegate is held
// weakly and every call to it is optional. Made with create(); main thread
// only.

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/runtime/core/Status.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"

class SVCSAudioViewDelegate {
 public:
  virtual ~SVCSAudioViewDelegate() = default;
  virtual void audioPlayerDidFinishPlaying(audio::AudioPlayer& /*player*/, bool /*successfully*/) {}
  virtual void audioPlayerBeginInterruption() {}
  virtual void audioPlayerDecodeError(const rt::Status& /*error*/) {}
};

class SVCSAudioView : public ui::View, public audio::AudioPlayerDelegate {
 public:
  static constexpr const char* kNormalImage = "KEicon-play-1";
  static constexpr const char* kPlayImage = "KEicon-play-2-ac";

  static std::shared_ptr<SVCSAudioView> create(const ui::Rect& frame, const std::string& urlString,
                                               const std::string& locationPath,
                                               std::weak_ptr<SVCSAudioViewDelegate> delegate,
                                               const std::shared_ptr<ui::Image>& normalImage,
                                               const std::shared_ptr<ui::Image>& playImage);
  // The review's button: 50 x 50 with the module's play images, no delegate.
  static std::shared_ptr<SVCSAudioView> create(const ui::Point& origin);
  std::string className() const override { return "SVCSAudioView"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::string& URLString() const { return URLString_; }
  void setURLString(std::string url) { URLString_ = std::move(url); }
  const std::string& locationPath() const { return locationPath_; }
  void setLocationPath(std::string path) { locationPath_ = std::move(path); }
  const std::shared_ptr<ui::Image>& normalImage() const { return normalImage_; }
  const std::shared_ptr<ui::Image>& playImage() const { return playImage_; }
  void setDelegate(std::weak_ptr<SVCSAudioViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  // Whether the item's bytes are held.
  bool hasAudio() const { return audio_.has_value(); }

  // The button's tap.
  void playOrPase();
  // Stops whatever plays; a download under way keeps its bytes but plays nothing.
  static bool stopPlayAudio();
  static int getRequetTag();

  // A download ended: with its bytes (a 200 reply) or without.
  void ResivedData(const std::string& data, int tag);
  void requestWithTag(int tag, const rt::Status& error);

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 private:
  void startDownload();
  void startBytes();
  std::shared_ptr<SVCSAudioView> selfView();

  std::string URLString_;
  std::string locationPath_;
  std::shared_ptr<ui::Image> normalImage_;
  std::shared_ptr<ui::Image> playImage_;
  std::weak_ptr<SVCSAudioViewDelegate> delegate_;
  std::shared_ptr<ui::Button> button_;
  std::optional<std::string> audio_;
};
