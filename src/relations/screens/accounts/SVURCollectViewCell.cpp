/*
 * Draws one account tile and turns touches on it into notifications. The tile decides nothing
 * itself: post sends the tile as the object, and the receiving page reads the model from it and
 * chooses what to do. The page sets the model and the shaking state each time it hands out a tile,
 * since tiles are reused.
 */
#include "relations/screens/accounts/SVURCollectViewCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

void SVURCollectViewCell::initWithFrame(const ui::Rect& frame) {
  ui::CollectionViewCell::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  avatarView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(15, 15, 61, 61));
  avatarView_->setBackgroundColor(ui::Color::clear());
  // The avatar takes no touches, leaving them to the tile's own recognizers.
  avatarView_->setUserInteractionEnabled(false);
  avatarView_->imageView()->setContentMode(ui::ContentMode::ScaleToFill);
  avatarView_->setClipsToBounds(true);
  contentView()->addSubview(avatarView_);
  frameView_ = ui::ImageView::create(ui::Image::named("SVURContactPublicCellBackground"));
  frameView_->setFrame(ui::RectMake(15, 15, 61, 61));
  contentView()->addSubview(frameView_);

  const ui::Font font = ui::Font::boldSystemFont(12);
  // In UIKit's convention the descender is negative, so subtracting it gives the full line height:
  // 11 - (-3) = 14.
  nameLabel_ = ui::Label::create(ui::RectMake(0, 80, 88, font.ascender() - font.descender()));
  nameLabel_->setFont(font);
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setText("小学生羽毛球协会");
  contentView()->addSubview(nameLabel_);

  // Added last, so the badge lies over the avatar's corner, where the two overlap from 15 to 24.
  deleteButton_ = ui::Button::create(ui::RectMake(0, 0, 24, 24));
  deleteButton_->setBackgroundImage(ui::Image::named("main_apps_delete"), ui::ControlStateNormal);
  deleteButton_->setHidden(true);
  deleteButton_->addTarget(this, [this](ui::Control&) { del(); }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(deleteButton_);
  // Runs after the subviews are added, as it reaches only those already present.
  for (const auto& view : contentView()->subviews()) view->setExclusiveTouch(true);

  setUserInteractionEnabled(true);
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [this](ui::GestureRecognizer&) { tap(); }));
  addGestureRecognizer(ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
      this, [this](ui::GestureRecognizer& recognizer) {
        // A long press reports several states; acting on Began alone posts one event per press.
        if (recognizer.state() == ui::GestureRecognizerState::Began) longPress();
      }));
}

void SVURCollectViewCell::setModel(std::shared_ptr<SVModelPublic> model) {
  model_ = std::move(model);
  // The default picture goes in first, so a reused tile does not keep the previous account's
  // avatar while the new one loads or when there is none.
  avatarView_->setImage(ui::Image::named("svfz_icon_header@2x"), false);
  if (model_ && model_->avatar) avatarView_->setImageURLForURL(rt::stringValue(*model_->avatar));
  nameLabel_->setText(model_ && model_->publicName ? rt::stringValue(*model_->publicName) : "");
}

void SVURCollectViewCell::shakeStatus(bool shake) {
  shaking_ = shake;
  deleteButton_->setHidden(!shake);
  if (!shake) {
    animations_.remove(kShakeKey);
    return;
  }
  // Each swing covers 0.06 rad in 0.13 s and then reverses, so a full cycle takes 0.26 s.
  LayerAnimation rotation;
  rotation.keyPath = "transform";
  rotation.fromValue = -0.03;
  rotation.toValue = 0.03;
  rotation.duration = 0.13;
  rotation.autoreverses = true;
  rotation.repeatsForever = true;
  rotation.removedOnCompletion = false;
  animations_.add(kShakeKey, rotation);
}

void SVURCollectViewCell::post(Event event) {
  // Needs the tile to be owned by a shared_ptr already; shared_from_this throws otherwise.
  auto self = std::static_pointer_cast<SVURCollectViewCell>(shared_from_this());
  rt::NotificationCenter::defaultCenter().postNotificationName(kNotification, self,
                                                               {{"event", static_cast<int>(event)}});
}

void SVURCollectViewCell::tap() { post(kTap); }
void SVURCollectViewCell::longPress() { post(kLongPress); }
void SVURCollectViewCell::del() { post(kDelete); }
