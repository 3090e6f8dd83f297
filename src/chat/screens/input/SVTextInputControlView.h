#pragma once

// SVTextInputControlView: the button strip at the top of the chat input bar,
// 45 points high: the drawing button (TskButton) and the voice button (luyin)
// on the left, the text background (textViewBackGroundView) in the room
// between, the emoticon (faceButton) and more (addMoreButton) buttons on the
// right, and over the text background the hold-to-talk image (yuyinshuru)
// and prompt, shown in voice mode. Everything sits on the content view
// textInputView, which grows with the bar's text view (the buttons keep to
// its foot). The strip only reports taps; the bar swaps the icons.
//
// Made with create(frame, chatType), which lays the strip out at the screen's
// width (the frame and chat type are not applied: the caller sets iChatType
// and the delegate). Main thread only; the delegate is held weakly.

#include <memory>
#include <string>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVTextInputControlViewDelegate {
 public:
  virtual ~SVTextInputControlViewDelegate() = default;
  virtual void addMoreButtonClicked() {}
  virtual void faceButtonClicked() {}
  virtual void tskButtonClicked(int chatType) { (void)chatType; }
  virtual void luyingButtongClicked() {}
};

class SVTextInputControlView : public ui::View {
 public:
  static constexpr double kHeight = 45;
  static constexpr double kButtonSide = 33;
  static constexpr const char* kPromptText = "按住 说话";

  static std::shared_ptr<SVTextInputControlView> create(const ui::Rect& frame, int chatType);
  std::string className() const override { return "SVTextInputControlView"; }
  void initWithFrame(const ui::Rect& frame) override;

  int iChatType = 1;
  std::weak_ptr<SVTextInputControlViewDelegate> delegate;

  std::shared_ptr<ui::View> textInputView;
  std::shared_ptr<ui::ImageView> textViewBackGroundView;
  std::shared_ptr<ui::Button> TskButton;
  std::shared_ptr<ui::Button> luyin;
  std::shared_ptr<ui::Button> faceButton;
  std::shared_ptr<ui::Button> addMoreButton;
  std::shared_ptr<ui::ImageView> yuyinshuru;
  std::shared_ptr<ui::Label> Prompt;

  void clickTskButton();
  void clickLuyinButton();
  void clickFaceButton();
  void clickMoreButton();

 private:
  std::shared_ptr<ui::Button> makeButton(double x, const char* normal, const char* highlighted,
                                         void (SVTextInputControlView::*action)());
};
