/*
 * Builds the grid of icon buttons and titles in the more panel and passes taps on. initWithFrame
 * stacks a scroll view, a grey image view and the items, and viewWithTag later finds a button on
 * that image view. A tap runs clickMoreOptionButton, which hands the button to the delegate if one
 * is still alive.
 */
#include "chat/screens/input/SVChatAddMoreView.h"

#include "platform/ui/views/Label.h"

void SVChatAddMoreView::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  const double w = frame.size.width;
  scrollView_ = ui::View::make<ui::ScrollView>({0, 0, w, kHeight});
  scrollView_->setBackgroundColor(ui::Color::clear());
  scrollView_->setContentSize({w, kHeight});
  addSubview(scrollView_);
  itemsView_ = ui::View::make<ui::ImageView>({0, 0, w, kHeight});
  itemsView_->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  itemsView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(itemsView_);

  // Five gaps of 5 points (25 in all) separate four square buttons. At a width of 320, s is 73.75,
  // so item 5 (column 1, row 1) lands at x 83.75 and y 93.75, and its title starts 70 points
  // lower.
  const double s = (w - 25) / 4;
  // The panel owns the buttons through its subviews, so a strong capture in their handlers would
  // form a cycle.
  std::weak_ptr<SVChatAddMoreView> weak = std::static_pointer_cast<SVChatAddMoreView>(shared_from_this());
  for (std::size_t v = 0; v < kItems.size(); ++v) {
    const double x = (s + 5) * static_cast<double>(v % 4) + 5;
    const double y = (s + 10) * static_cast<double>(v / 4) + 10;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, y, s, s});
    button->setTag(kFirstTag + static_cast<long>(v));
    button->setImage(ui::Image::named(kItems[v].image), ui::ControlStateNormal);
    button->setImage(ui::Image::named(kItems[v].image), ui::ControlStateHighlighted);
    button->addTarget(
        this,
        [weak](ui::Control& control) {
          if (auto panel = weak.lock()) panel->clickMoreOptionButton(static_cast<ui::Button&>(control));
        },
        ui::ControlEventTouchUpInside);
    itemsView_->addSubview(button);
    auto title = ui::View::make<ui::Label>({x, y + 70, s, 20});
    title->setBackgroundColor(ui::Color::clear());
    title->setFont(ui::Font::systemFont(12));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText(kItems[v].title);
    itemsView_->addSubview(title);
  }
}

std::shared_ptr<ui::Button> SVChatAddMoreView::buttonWithTag(long tag) {
  return std::dynamic_pointer_cast<ui::Button>(itemsView_->viewWithTag(tag));
}

void SVChatAddMoreView::clickMoreOptionButton(ui::Button& button) {
  if (auto d = delegate()) d->clickMoreButton(button);
}
