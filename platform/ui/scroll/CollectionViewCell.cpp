/*
 * Keeps a cell's layers in order: the plain background at the back, the selected background
 * directly below the content view. Selection and highlight are separate flags that meet in
 * updateSelectedBackground, which adds or removes the selected background. initWithFrame has to
 * run first, because the later steps use the content view it makes.
 */
#include "platform/ui/scroll/CollectionViewCell.h"

namespace ui {

void CollectionViewCell::initWithFrame(const Rect& frame) {
  CollectionReusableView::initWithFrame(frame);
  contentView_ = View::create(bounds());
  contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) {
    view->setFrame(bounds());
    // Index 0 puts it behind the content view and behind a selected background already shown.
    insertSubview(view, 0);
  }
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = view;
  updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
  if (!selectedBackgroundView_) return;
  // Either flag keeps the view up: ending the highlight of a selected cell leaves it shown.
  if (!(selected_ || highlighted_)) {
    selectedBackgroundView_->removeFromSuperview();
    return;
  }
  selectedBackgroundView_->setFrame(bounds());
  insertSubviewBelowSubview(selectedBackgroundView_, contentView_);
}

void CollectionViewCell::prepareForReuse() {
  CollectionReusableView::prepareForReuse();
  // These setters are virtual, so a subclass's overrides run here too.
  setSelected(false);
  setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
  CollectionReusableView::layoutSubviews();
  const Rect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
