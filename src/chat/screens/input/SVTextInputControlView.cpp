/*
 * Lays out the button strip of the chat input bar and turns its taps into delegate calls. create
 * fixes the size to the screen's width, initWithFrame places the parts on textInputView, and
 * makeButton ties each button to one of the click methods. The strip keeps no mode of its own: its
 * members are public so that the bar can swap images and hide parts.
 */
#include "chat/screens/input/SVTextInputControlView.h"

#include "common/base/ControlActions.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVTextInputControlView> SVTextInputControlView::create(const ui::Rect& frame,
                                                                       int chatType) {
  (void)frame;
  (void)chatType;  // not applied: the caller sets iChatType
  const double width = ui::Screen::mainScreen().bounds().size.width;
  return ui::View::make<SVTextInputControlView>({0, 0, width, kHeight});
}

// Needs textInputView to exist already, since the button is added to it. The side of 33 in a
// height of 45 leaves 6 points above and below, the same y as the text background.
std::shared_ptr<ui::Button> SVTextInputControlView::makeButton(
    double x, const char* normal, const char* highlighted, void (SVTextInputControlView::*action)()) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({x, (kHeight - kButtonSide) / 2, kButtonSide, kButtonSide});
  button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
  button->setImage(ui::Image::named(highlighted), ui::ControlStateHighlighted);
  // The buttons stay at the strip's foot as it grows.
  button->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
  onTouchUpInside<SVTextInputControlView>(
      button, std::static_pointer_cast<SVTextInputControlView>(shared_from_this()), action);
  textInputView->addSubview(button);
  return button;
}

void SVTextInputControlView::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  const double w = frame.size.width;
  setBackgroundColor(ui::Color::rgb255(244, 244, 246));
  textInputView = ui::View::make<ui::View>({0, 0, w, frame.size.height});
  textInputView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                     ui::ViewAutoresizingFlexibleHeight);
  addSubview(textInputView);

  // Two buttons and their 4 point gaps are taken off each side. At a width of 320, textX is 78 and
  // textW is 164, so the text ends at 242, 4 points before the emoticon button at 246.
  const double textX = 4 + 2 * (kButtonSide + 4);
  const double textW = w - textX - 2 * (kButtonSide + 4) - 4;
  textViewBackGroundView = ui::View::make<ui::ImageView>({textX, 6, textW, kButtonSide});
  textViewBackGroundView->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  textInputView->addSubview(textViewBackGroundView);

  TskButton = makeButton(4, "tsk_button.png", "tsk_button2.png", &SVTextInputControlView::clickTskButton);
  luyin = makeButton(8 + kButtonSide, "yuyin.png", "yuyin2.png", &SVTextInputControlView::clickLuyinButton);
  faceButton = makeButton(w - 2 * (kButtonSide + 4), "biaoqing_new.png", "biaoqing2.png",
                          &SVTextInputControlView::clickFaceButton);
  addMoreButton = makeButton(w - kButtonSide - 4, "tianjia.png", "tianjia2.png",
                             &SVTextInputControlView::clickMoreButton);

  // The voice image and prompt share the text background's frame and are added after it, so they
  // cover it when shown. Both start hidden because the strip opens in text mode.
  yuyinshuru = ui::View::make<ui::ImageView>({textX, 6, textW, kButtonSide});
  yuyinshuru->setImage(ui::Image::named("yuyinshuru.png"));
  yuyinshuru->setHighlightedImage(ui::Image::named("yuyinshuru2.png"));
  yuyinshuru->setHidden(true);
  textInputView->addSubview(yuyinshuru);
  Prompt = ui::View::make<ui::Label>({textX, 6, textW, kButtonSide});
  Prompt->setText(kPromptText);
  Prompt->setTextAlignment(ui::TextAlignment::Center);
  Prompt->setFont(ui::Font::systemFont(15));
  Prompt->setBackgroundColor(ui::Color::clear());
  Prompt->setHidden(true);
  textInputView->addSubview(Prompt);
}

void SVTextInputControlView::clickTskButton() {
  // Passes iChatType along because the same button opens the drawing screen in one chat type and
  // returns to the menu in another.
  if (auto d = delegate.lock()) d->tskButtonClicked(iChatType);
}
void SVTextInputControlView::clickLuyinButton() {
  if (auto d = delegate.lock()) d->luyingButtongClicked();
}
void SVTextInputControlView::clickFaceButton() {
  if (auto d = delegate.lock()) d->faceButtonClicked();
}
void SVTextInputControlView::clickMoreButton() {
  if (auto d = delegate.lock()) d->addMoreButtonClicked();
}
