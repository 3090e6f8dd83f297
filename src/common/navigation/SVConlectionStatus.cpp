/*
 * Shows a connection state as an icon beside a short text, in one of three looks: hidden, still or
 * spinning. setLinkStatus turns the status into an integer and picks the look; showConnecting and
 * showStill then set image and text, one adding the rotation entry to iconAnimations_, the other
 * removing it. initWithFrame has to run first, because these methods work on the two subviews it
 * makes.
 */
#include "common/navigation/SVConlectionStatus.h"

#include <numbers>

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"

void SVConlectionStatus::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  imageViewBgImg_ = ui::View::make<ui::ImageView>(ui::Rect{0, 0, 10, 10});
  imageViewBgImg_->setBackgroundColor(ui::Color::clear());
  addSubview(imageViewBgImg_);
  lableContent_ = ui::Label::create(ui::Rect{15, 0, 50, 12});
  lableContent_->setBackgroundColor(ui::Color::clear());
  lableContent_->setTextAlignment(ui::TextAlignment::Left);
  // A virtual call made after construction, so a subclass's colour and font already apply while
  // this base method builds the label.
  styleLabel(*lableContent_);
  addSubview(lableContent_);
}

void SVConlectionStatus::styleLabel(ui::Label& label) {
  label.setTextColor(ui::Color::rgb255(60, 60, 60));
  label.setFont(ui::Font::boldSystemFont(10));
}

LayerAnimation SVConlectionStatus::opacityForever_Animation(double duration) {
  LayerAnimation fade;
  fade.keyPath = "opacity";
  fade.fromValue = 1;
  fade.toValue = 0;
  fade.duration = duration;
  fade.autoreverses = true;
  fade.repeatsForever = true;
  fade.removedOnCompletion = false;
  fade.keepsFinalValue = true;
  return fade;
}

LayerAnimation SVConlectionStatus::rotationAnimation() {
  LayerAnimation spin;
  spin.keyPath = "transform.rotation.z";
  // A turn ends at 2 pi, which looks the same as 0, so the repeats join without a jump.
  spin.toValue = 2 * std::numbers::pi;
  spin.duration = 1.0;
  spin.cumulative = true;
  spin.repeatsForever = true;
  spin.removedOnCompletion = true;
  return spin;
}

void SVConlectionStatus::setShown(bool shown) {
  imageViewBgImg_->setHidden(!shown);
  lableContent_->setHidden(!shown);
}

void SVConlectionStatus::showConnecting(const std::string& imageName, const std::string& text) {
  imageViewBgImg_->setImage(ui::Image::named(imageName));
  lableContent_->setText(text);
  iconAnimations_.remove(kOpacityKey);
  labelAnimations_.remove(kOpacityKey);
  iconAnimations_.add(kRotationKey, rotationAnimation());
}

void SVConlectionStatus::showStill(const std::string& imageName, const std::string& text) {
  imageViewBgImg_->setImage(ui::Image::named(imageName));
  iconAnimations_.remove(kRotationKey);
  lableContent_->setText(text);
}

void SVConlectionStatus::setLinkStatus(const rt::Json& status, const std::string& /*context*/) {
  const int state = rt::intValue(status);
  // Returns before image or text is touched, so the hidden views keep what they last showed.
  if (state == 2) {
    setShown(false);
    return;
  }
  setShown(true);
  // Any value besides 0 and 2 lands here, so 1, 3 and -1 all read as connecting.
  if (state != 0) {
    showConnecting("tcp_YES@2x.png", kConnectingText);
  } else {
    showStill("tcp_NO@2x.png", kNoNetworkText);
  }
}
