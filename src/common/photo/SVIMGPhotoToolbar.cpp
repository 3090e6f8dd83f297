/*
 * Shows the position as one-based text over the picture count, so index 0 of 5 reads 1 / 5;
 * setPhotos must come first, as it creates the label.
 */
#include "common/photo/SVIMGPhotoToolbar.h"

#include "platform/ui/views/Label.h"

void SVIMGPhotoToolbar::setPhotos(const std::vector<std::shared_ptr<SVIMGPhoto>>& photos) {
  count_ = photos.size();
  // The count is updated on later calls too, but the label is made once.
  if (count_ < 2 || indexLabel_) return;
  indexLabel_ = ui::View::make<ui::Label>(bounds());
  indexLabel_->setFont(ui::Font::boldSystemFont(20));
  indexLabel_->setTextColor(ui::Color::whiteColor());
  indexLabel_->setBackgroundColor(ui::Color::clear());
  indexLabel_->setTextAlignment(ui::TextAlignment::Center);
  indexLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
  addSubview(indexLabel_);
}

void SVIMGPhotoToolbar::setCurrentPhotoIndex(unsigned index) {
  currentPhotoIndex_ = index;
  if (indexLabel_) indexLabel_->setText(std::to_string(index + 1) + " / " + std::to_string(count_));
}
