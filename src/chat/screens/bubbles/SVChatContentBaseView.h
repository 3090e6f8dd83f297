#pragma once

// SVChatContentBaseView: the base of every message view of the conversation
// screen. A message view is a full-width strip: the subclass lays out the
// avatar, the optional sender name and its bubble in setMessage and sets its
// own frame height, which is the row height (getContentCellHeight).
//
// The base carries the state the chat cell hands down (conversation kind,
// row list and index, the screen's voice state), owns the send-status badge,
// builds the sender's avatar (a tap opens the profile page by class name),
// measures the cached content size of text, picture, voice and drawing
// rows into msgRect, and answers the row height of any message by building
// a throw-away view of the right subclass.
//
// Observes "SVChatSendMessageStatus" (badge) and the menu's hide notice;
// posts "SVChatDeleteMessage" (object: the message) and
// "inputKeyBoardResignFirstResponder". Main thread only; nothing fails.

#include <memory>
#include <string>
#include <vector>

#include "chat/store/MessageData.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/View.h"

class SVChatMessageStatusView;

namespace ui {
class GestureRecognizer;
class ViewController;
}  // namespace ui

class SVChatContentBaseView : public ui::View {
 public:
  using Rows = std::vector<std::shared_ptr<rt::Object>>;
  static constexpr const char* kStatusNotification = "SVChatSendMessageStatus";
  static constexpr const char* kDeleteNotification = "SVChatDeleteMessage";
  static constexpr const char* kForwardNotification = "SVCHChatSendMuch";
  static constexpr const char* kResignKeyboardNotification = "inputKeyBoardResignFirstResponder";
  static constexpr const char* kAvatarPlaceholder = "svfz_icon_header";
  static constexpr const char* kPicturePlaceholder = "chat_image_default.png";
  // A picture bubble shows its picture at most this many points a side (a
  // thumbnail of 300 pixels at scale 2).
  static constexpr double kLargestPicturePoints = 150;
  static constexpr const char* kProfilePageClass = InformationScreenInputs::kClassName;
  // Own bubbles: the avatar at (screen width - 50, 8); others' at (10, 8).
  static constexpr double kAvatarSide = 40;

  SVChatContentBaseView();
  ~SVChatContentBaseView() override;
  static std::shared_ptr<SVChatContentBaseView> create(const ui::Rect& frame = {});
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVChatContentBaseView"; }

  // The row's message; subclasses build the whole view here.
  virtual void setMessage(const std::shared_ptr<MessageData>& message) { message_ = message; }
  const std::shared_ptr<MessageData>& message() const { return message_; }
  // The row height: for the base class that of a throw-away view of the
  // message's kind; subclasses answer their own frame height.
  virtual double getContentCellHeight();

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  const std::shared_ptr<Rows>& dataArray() const { return dataArray_; }
  void setDataArray(std::shared_ptr<Rows> rows) { dataArray_ = std::move(rows); }
  const std::shared_ptr<rt::Object>& model() const { return model_; }
  void setModel(std::shared_ptr<rt::Object> model) { model_ = std::move(model); }
  const std::string& lastVoicePath() const { return lastVoicePath_; }
  void setLastVoicePath(std::string path) { lastVoicePath_ = std::move(path); }
  const std::shared_ptr<std::vector<std::string>>& voiceDownloadingArray() const { return voiceDownloadingArray_; }
  void setVoiceDownloadingArray(std::shared_ptr<std::vector<std::string>> list) {
    voiceDownloadingArray_ = std::move(list);
  }
  const std::shared_ptr<audio::AudioPlayer>& avPlay() const { return avPlay_; }
  void setAvPlay(std::shared_ptr<audio::AudioPlayer> player) { avPlay_ = std::move(player); }
  const std::shared_ptr<ui::ImageView>& voiceAnimationView() const { return voiceAnimationView_; }
  void setVoiceAnimationView(std::shared_ptr<ui::ImageView> view) { voiceAnimationView_ = std::move(view); }
  const std::shared_ptr<SVChatMessageStatusView>& statusView() const { return statusView_; }

  // The controller showing this view, or null.
  std::shared_ptr<ui::ViewController> viewController();
  // Stores the message and builds its avatar view (frame left to the caller).
  std::shared_ptr<ui::ImageView> getHeadImageViewWithMessage(const std::shared_ptr<MessageData>& message);
  // The avatar address with the session's query keys.
  std::string avatarRequestAddress(const MessageData& message) const;
  void tapHeadImageView();
  bool canBecomeFirstResponder() override { return true; }
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  // The content size of a text, picture, voice or drawing message, cached
  // into msgRect (and msgViewRect for text).
  ui::Rect getTheViewRectWithMessage(const std::shared_ptr<MessageData>& message);
  void stopPlayVoiceWhenTapOther();
  static std::string IntTimeToStr(int seconds);
  // A new view of the message view class of a content type (frame zero), or
  // null for the kinds without one.
  static std::shared_ptr<SVChatContentBaseView> viewForContentType(int contentType, const ui::Rect& frame);
  void deleteMessageFromChat();

 protected:
  // Places the badge against `bubble` (left for own, right for others'),
  // centred on it vertically.
  void placeBadge(const ui::Rect& bubble, bool leftOfBubble);
  // The shared end of a side bubble: the view frame from the avatar and the
  // bubble, and in group kinds the sender's name with the bubble moved down.
  void finishSideLayout(const std::shared_ptr<ui::View>& bubble, const std::shared_ptr<ui::View>& avatar);
  // A long press of 0.3 s on `on` calling showMenu, and a tap calling tapped.
  void addBubbleRecognizers(const std::shared_ptr<ui::View>& on, bool withTap);
  virtual void showMenu(ui::GestureRecognizer& /*recognizer*/) {}
  virtual void bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {}
  // Shows the shared edit menu for `on` with (title, action) items.
  void showEditMenu(const std::shared_ptr<ui::View>& on,
                    const std::vector<std::pair<std::string, std::string>>& items);
  // Hides a visible edit menu; whether one was visible.
  static bool hideVisibleMenu();

  std::shared_ptr<MessageData> message_;
  int type_ = 0;
  std::string lastVoicePath_;
  std::shared_ptr<std::vector<std::string>> voiceDownloadingArray_;
  std::shared_ptr<audio::AudioPlayer> avPlay_;
  std::shared_ptr<ui::ImageView> voiceAnimationView_;
  std::shared_ptr<Rows> dataArray_;
  int index_ = 0;
  std::shared_ptr<SVChatMessageStatusView> statusView_;
  std::shared_ptr<rt::Object> model_;

 private:
  void changeStatus(const rt::Notification& notification);
  void teardown();
};
