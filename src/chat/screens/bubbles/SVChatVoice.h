#pragma once

// SVChatVoice: a voice message (content type 2): a balloon with a loudspeaker
// icon and the voice's length beside the avatar; the badge shows the unread
// mark of a received voice until its first tap. A tap plays the voice
// through the shared player of VoiceSingle (one voice at a time, shown by one
// overlay that follows the bubble showing that voice); a tap on the playing
// voice stops it, a further tap resumes. A received voice missing on the
// device is fetched through the chat file service first. Long press: "删除".
//
// Main thread only; the player and the file service report on the main queue.

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "platform/ui/views/Label.h"
#include "im/center/SVChatMessageCenterDelegate.h"

namespace ui {
class Label;
}

class SVChatVoice : public SVChatContentBaseView,
                    public SVChatMessageCenterDelegate,
                    public audio::AudioPlayerDelegate {
 public:
  static constexpr const char* kStopNotification = "stopVoicePlaying";
  static constexpr double kRefreshSeconds = 0.3;

  std::string className() const override { return "SVChatVoice"; }
  void initWithFrame(const ui::Rect& frame) override;
  ~SVChatVoice() override;
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  // The full path of the message's voice file.
  std::string voicePath() const;
  static std::vector<std::shared_ptr<ui::Image>> returnLeftImageArray();
  static std::vector<std::shared_ptr<ui::Image>> returnRightImageArray();
  void showVoiceAnimationViewWithMessageIndex(int index, const std::shared_ptr<ui::ImageView>& balloon);
  void createVoiceAnimationViewWith(const std::shared_ptr<ui::ImageView>& balloon, bool own);
  void refresh(const std::shared_ptr<ui::Label>& label);
  void downFileWithMessageData(const std::shared_ptr<MessageData>& message, int index);
  void stopVoice();
  void loadAnimation();

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;
  void fileDownSuccessed(const Model& model) override;
  void fileDownError(const Model& /*model*/, int32_t /*errorCode*/) override {}
  void messageVoiceDownloadSuccessed(const MessageData& rebuilt);

  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<ui::Label>& timeNameLabel() const { return timeNameLabel_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::Label> overlayLabel() const;
  void animateOverlayIcons(bool own);
  void startPlayer(const std::string& path);
  void scheduleRefresh(const std::shared_ptr<ui::Label>& label);
  void cancelRefresh();

  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::ImageView> animationImageView_;
  std::shared_ptr<ui::Label> timeNameLabel_;
  bool playOver_ = false;
  bool voicebool_ = false;
};
