/*
 * Builds a tile from an icon, a title, a delete button and a badge, and turns taps into
 * notifications that carry the tapped view. initWithFrame must have run before setTag or a tap
 * handler, since these use the subviews without a check. The tag set on the tile is copied to the
 * views that are posted, which is how a receiver can tell the tiles apart.
 */
#include "apps/screens/desk/SVMDAppCustrom.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"

void SVMDAppCustrom::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  const double width = frame.size.width;
  // The recognizer and the button belong to the tile, so a strong pointer in their handlers would
  // form a cycle and keep the tile alive for good.
  std::weak_ptr<SVMDAppCustrom> weak = std::static_pointer_cast<SVMDAppCustrom>(shared_from_this());

  // Centres the 56-point icon: a tile 80 wide puts it at 40 - 28 = 12.
  appIcon_ = ui::View::make<ui::ImageView>(ui::RectMake(width / 2 - 28, 10, 56, 56));
  appIcon_->setBackgroundColor(ui::Color::clear());
  appIcon_->setUserInteractionEnabled(true);
  appIcon_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->iconTapped();
      }));
  addSubview(appIcon_);

  appTitle_ = ui::Label::create(ui::RectMake(0, 66, width, 30));
  appTitle_->setFont(ui::Font::systemFont(13));
  appTitle_->setTextAlignment(ui::TextAlignment::Center);
  appTitle_->setBackgroundColor(ui::Color::clear());
  addSubview(appTitle_);

  deleteButton_ = ui::Button::create(ui::RectMake(width - 30, 0, 30, 30));
  deleteButton_->setImage(ui::Image::named("main_apps_delete.png"), ui::ControlStateNormal);
  deleteButton_->setHidden(true);
  deleteButton_->addTarget(this, [weak](ui::Control&) {
    if (auto alive = weak.lock()) alive->deleteTapped();
  }, ui::ControlEventTouchUpInside);
  addSubview(deleteButton_);

  bageView_ = ui::View::make<SVBadgeView>(ui::RectMake(0, 1, 28, 18));
  // The badge's own width sets its x, so that it ends at the tile's right edge: 80 - 28 = 52.
  // Being added last, it lies over the delete button where the two overlap.
  bageView_->setMyFrame(ui::RectMake(width - bageView_->frame().size.width, 1, 28, 18));
  addSubview(bageView_);
}

void SVMDAppCustrom::setTag(long tag) {
  ui::View::setTag(tag);
  appIcon_->setTag(tag);
  deleteButton_->setTag(tag);
  appTitle_->setTag(tag);
}

void SVMDAppCustrom::iconTapped() {
  rt::NotificationCenter::defaultCenter().postNotificationName(kClickAppButton, appIcon_);
}

void SVMDAppCustrom::deleteTapped() {
  // A hidden button takes no touches; an action sent to it by hand does nothing either.
  if (deleteButton_->isHidden()) return;
  rt::NotificationCenter::defaultCenter().postNotificationName(kClickAppDeleteButton, deleteButton_);
}
