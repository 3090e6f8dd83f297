/*
 * Turns taps into a tick state and draws it: tapped decides whether the state flips, setSelected
 * stores and shows it, and the delegate hears of it last.
 */
#include "friendzone/screens/album/SVFZTapAssetView.h"

#include "friendzone/screens/album/AssetPickerImages.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

void SVFZTapAssetView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setUserInteractionEnabled(true);
  const double side = AssetPickerImages::kCheckSide;
  selectView_ = ui::ImageView::create(nullptr);
  selectView_->setFrame({frame.size.width - 5 - side, 7, side, side});
  addSubview(selectView_);
  std::weak_ptr<SVFZTapAssetView> weak = std::static_pointer_cast<SVFZTapAssetView>(shared_from_this());
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->tapped();
  }));
  // selectView_ has to exist by now because showLooks writes to it; for the same reason
  // setSelected and setDisabled may be called only after initWithFrame.
  showLooks();
}

// Reports nothing to the delegate, so code can restore a tick without setting off touchSelect;
// only a tap reports.
void SVFZTapAssetView::setSelected(bool selected) {
  selected_ = selected;
  showLooks();
}

void SVFZTapAssetView::setDisabled(bool disabled) {
  disabled_ = disabled;
  showLooks();
}

void SVFZTapAssetView::tapped() {
  if (disabled_) return;
  auto delegate = delegate_.lock();
  // Asked on every touch; the answer only holds back a tick, never an untick.
  const bool allowed = !delegate || delegate->shouldTap();
  if (!allowed && !selected_) return;
  setSelected(!selected_);
  if (auto still = delegate_.lock()) still->touchSelect(selected_);
}

// Disabled is tested first and hides a tick without clearing it: selected_ survives, and the check
// mark returns when the item is enabled again.
void SVFZTapAssetView::showLooks() {
  if (disabled_) {
    setBackgroundColor(ui::Color::white(1, 0.9));
    selectView_->setImage(nullptr);
  } else if (selected_) {
    setBackgroundColor(ui::Color::white(1, 0.3));
    selectView_->setImage(AssetPickerImages::checked());
  } else {
    setBackgroundColor(ui::Color::clear());
    selectView_->setImage(nullptr);
  }
}
