/*
 * Draws one slot of the favourites grid and reports taps on it through the notification centre.
 * setFavourite() must come first, because it builds the subviews that setEditing() and loadImage()
 * use; it also resets the selection, so setEditing() has to follow it on each reuse. The square
 * keeps its own selected flag, but the list of chosen positions is the listener's business.
 */
#include "me/screens/favourites/QVPicImageView.h"

#include <algorithm>

#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"

void QVPicImageView::build() {
  // The picture view doubles as the built flag, so a reused square does not gain second subviews
  // or a second tap recognizer.
  if (picture_) return;
  picture_ = ui::ImageView::create(nullptr);
  picture_->setFrame(ui::RectMake(0, 0, kSide, kSide));
  picture_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(picture_);
  mark_ = ui::ImageView::create(ui::Image::named("cirle_bg"));
  // Places the mark flush with the bottom-right corner: 96 - 27 = 69 for both x and y.
  mark_->setFrame(ui::RectMake(kSide - kMarkSide, kSide - kMarkSide, kMarkSide, kMarkSide));
  mark_->setHidden(true);
  addSubview(mark_);
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr(std::static_pointer_cast<QVPicImageView>(shared_from_this()))](ui::GestureRecognizer&) {
        if (auto square = weak.lock()) square->backgourndTap();
      }));
}

void QVPicImageView::setFavourite(std::shared_ptr<Favorite> favourite, int position) {
  build();
  favourite_ = std::move(favourite);
  position_ = position;
  selected_ = false;
  setUserInteractionEnabled(favourite_ != nullptr);
  setBackgroundColor(favourite_ ? ui::Color::rgb255(200, 200, 200) : ui::Color::clear());
  // Drops the previous picture before loading, since loadImage() returns early when the favourite
  // has no path.
  picture_->setImage(nullptr);
  mark_->setHidden(true);
  if (favourite_) loadImage();
}

void QVPicImageView::setEditing(bool editing, bool selected) {
  // An empty slot can never be selected, whatever the caller passes.
  selected_ = favourite_ && selected;
  mark_->setHidden(!editing || !favourite_);
  mark_->setImage(ui::Image::named(selected_ ? "cirle" : "cirle_bg"));
}

void QVPicImageView::elect() { setEditing(true, !selected_); }

void QVPicImageView::loadImage() {
  if (!favourite_ || !favourite_->filePath) return;
  auto loaded = ui::Image::imageWithContentsOfFile(me::FavouritesManager::resolvedPath(*favourite_->filePath));
  if (!loaded.ok() || !*loaded) {
    picture_->setImage(nullptr);
    return;
  }
  std::shared_ptr<ui::Image> image = *loaded;
  const double scale = image->scale() > 0 ? image->scale() : 1;
  const double widthPx = image->pixelWidth(), heightPx = image->pixelHeight();
  if (widthPx >= kCropPixels || heightPx >= kCropPixels) {
    const double w = std::min<double>(widthPx, kCropPixels), h = std::min<double>(heightPx, kCropPixels);
    // The crop is computed in pixels and divided by scale to get points. For 1000 x 600 pixels at
    // scale 2 it starts at (170, 70) and measures 160 x 160 points. A shorter side is kept whole:
    // 800 x 200 pixels is cut to 320 x 200.
    const ui::Rect square = ui::RectMake((widthPx - w) / 2 / scale, (heightPx - h) / 2 / scale, w / scale, h / scale);
    // If the crop fails, the whole picture is shown instead.
    if (auto cropped = image->croppedToRect(square)) image = cropped;
  }
  picture_->setImage(image);
}

void QVPicImageView::backgourndTap() {
  if (!favourite_) return;
  rt::NotificationCenter::defaultCenter().postNotificationName(kTapNotification, shared_from_this());
}
