/*
 * Builds a centred information row by measuring the text first and then sizing the pill and the
 * row from that measurement, so setMessage must run before the row height is read.
 */
#include "chat/screens/bubbles/SVChatInfoView.h"

#include <limits>

#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "platform/ui/views/Label.h"

void SVChatInfoView::setMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  const std::string text = message ? message->msgContent : std::string();
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(0);
  label->setFont(ui::Font::systemFont(11));
  label->setLineBreakMode(ui::LineBreakMode::Clip);
  label->setText(text);
  label->setTextColor(ui::Color::whiteColor());
  const ui::Size size = BubbleSupport::measure(text, label->font(), {280, std::numeric_limits<double>::max()});
  label->setFrame({{5, 3}, size});
  const double width = BubbleSupport::screenWidth();
  pill_ = ui::ImageView::create(nullptr);
  pill_->setBackgroundColor(ui::Color::rgb255(201, 201, 201));
  pill_->layer().setCornerRadius(4);
  // The pill reaches 5 points past the text on each side: for a text 100 wide on a 320 wide screen
  // it starts at 105 and ends at 215.
  pill_->setFrame({{(width - size.width) / 2 - 5, 0}, {size.width + 10, size.height + 6}});
  addSubview(pill_);
  pill_->addSubview(label);
  setFrame({{0, 0}, {width, size.height + 16}});
}
