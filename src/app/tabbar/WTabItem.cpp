/*
 * Lays out one tab item and turns a touch on its covering control into a question to the delegate.
 * The image setters only store their images, and setSelected is what hands them to the views, so a
 * new image appears at the next setSelected call.
 */
#include "app/tabbar/WTabItem.h"

#include "platform/runtime/dispatch/WeakCallback.h"

void WTabItem::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  const double h = frame.size.height;
  // In a 64 by 49 frame this gives x = (64 - 25) / 2 = 19.5 and y = 12 - 5 = 7.
  bImageView_ = ui::View::make<ui::ImageView>(ui::Rect{(w - 25) / 2, (h - 25) / 2 - 5, 25, 25});
  bImageView_->setBackgroundColor(ui::Color::clear());
  addSubview(bImageView_);
  buttonIcon_ = ui::View::make<ui::ImageView>(ui::Rect{8, 5, 48, 27});
  buttonIcon_->setBackgroundColor(ui::Color::clear());
  addSubview(buttonIcon_);
  titleLabel_ = ui::Label::create(ui::Rect{0, 30, w, 20});
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setFont(ui::Font::boldSystemFont(11));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setUserInteractionEnabled(false);
  addSubview(titleLabel_);
  itemControl_ = ui::View::make<ui::Control>(ui::Rect{0, 0, w, h});
  itemControl_->setBackgroundColor(ui::Color::clear());
  itemControl_->setTag(kControlTag);
  // The item owns the control and the control its callback, so a strong pointer here would form a
  // cycle and keep the item alive.
  std::weak_ptr<WTabItem> weak = std::static_pointer_cast<WTabItem>(shared_from_this());
  itemControl_->addTarget(this, [weak](ui::Control&) {
    if (auto item = weak.lock()) item->clickButton();
  }, ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
  addSubview(itemControl_);
}

void WTabItem::setSelected(bool selected) {
  selected_ = selected;
  if (selected) {
    bImageView_->setImage(bHeightImage_);
    buttonIcon_->setImage(heightImage_);
    titleLabel_->setTextColor(ui::Color::rgb255(49, 112, 211));
  } else {
    buttonIcon_->setImage(image_);
    bImageView_->setImage(bimage_);
    titleLabel_->setTextColor(ui::Color::rgb255(99, 109, 126));
  }
}

void WTabItem::setTitle(const std::string& title) {
  title_ = title;
  titleLabel_->setText(title);
}

void WTabItem::clickButton() {
  auto listener = delegate();
  if (!listener) return;
  // Keeps the item alive through the delegate call, which may drop the bar's last reference to it.
  auto guard = shared_from_this();
  if (listener->WTabItem_willSelecteIndex(*this, static_cast<int>(tag()))) setSelected(true);
}
