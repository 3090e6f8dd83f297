#include "chat/screens/list/RecentBadgeView.h"

void RecentBadgeView::initWithFrame(const ui::Rect& frame) {
  ui::Label::initWithFrame(frame);
  setBackgroundColor(ui::Color::red());
  setTextColor(ui::Color::whiteColor());
  setFont(ui::Font::systemFont(10));
  setTextAlignment(ui::TextAlignment::Center);
  layer().setCornerRadius(frame.size.height / 2);
  setClipsToBounds(true);
  setHidden(true);
}

void RecentBadgeView::setBadgeCount(int count) {
  count_ = count;
  setHidden(count == 0);
  if (count == kDot) {
    setText("");
  } else if (count > 0) {
    setText(count > 99 ? "99+" : std::to_string(count));
  }
}
