#pragma once

// SVChatPasteView: the confirmation panel that sends a copied picture or
// drawing recording again into the conversation on screen. A centred dialog
// shows the picture (content type 1), or for a drawing recording (3) its
// duration as "时间mm:ss" / "时间hh:mm:ss"; "发送" hands the media name,
// duration and content type to the delegate with index 1, "取消" only
// closes. Either button takes the panel off its superview. Touches on the
// panel stop there, so nothing below reacts while it shows.
//
// Made with create(); the conversation screen adds it over its view. The
// message and the delegate are held weakly. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "chat/store/MessageData.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVChatPasteView;

class SVChatPasteViewDelegate {
 public:
  virtual ~SVChatPasteViewDelegate() = default;
  virtual void chatPasteView(SVChatPasteView& view, int index, const std::string& messageData, int time,
                             int type) = 0;
};

class SVChatPasteView : public ui::View {
 public:
  static constexpr double kDialogWidth = 260;
  static constexpr double kDialogHeight = 220;

  static std::shared_ptr<SVChatPasteView> create();
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVChatPasteView"; }

  void loadImage();
  void setFrame(const ui::Rect& frame) override;
  void setMessageData(const std::shared_ptr<MessageData>& message);
  std::shared_ptr<MessageData> messageData() const { return messageData_.lock(); }
  static std::string IntTimeToStr(int seconds);
  void sendButtonClick();
  void cancelButtonClick();

  void touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesMoved(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesCancelled(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}

  std::shared_ptr<ui::View> panView;
  std::shared_ptr<ui::ImageView> panBackGroundImageView;
  std::shared_ptr<ui::Button> cancelButton;
  std::shared_ptr<ui::Button> sendButton;
  std::shared_ptr<ui::ImageView> sendPicImageView;
  std::shared_ptr<ui::View> sendVideoPanView;
  std::shared_ptr<ui::Label> sendVideoTimelabel;
  std::weak_ptr<SVChatPasteViewDelegate> delegate;

 private:
  std::weak_ptr<MessageData> messageData_;
};
