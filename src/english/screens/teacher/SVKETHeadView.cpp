/*
 * Builds a section header in two steps: initWithFrame makes every part with an empty frame, and
 * layoutTheSubviews places the parts according to the state. The owner therefore sets the state
 * first, then asks for the layout. Touches leave through the weakly held delegate: the button goes
 * through pressButton, the tap recognizer straight to tapTheHeadView.
 */
#include "english/screens/teacher/SVKETHeadView.h"

#include "english/screens/shell/EnglishLayout.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"

namespace teacher_head_detail {
namespace {

std::shared_ptr<ui::Label> makeLabel() {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Left);
  return label;
}

}  // namespace
}  // namespace teacher_head_detail

void SVKETHeadView::initWithFrame(const ui::Rect& frame) {
  ui::TableViewHeaderFooterView::initWithFrame(frame);
  contentView()->setFrame(bounds());
  contentView()->setBackgroundColor(ui::Color::white(1));
  imageViewForSelect_ = ui::ImageView::create(nullptr);
  imageViewForAccesory_ = ui::ImageView::create(nullptr);
  titleLabel_ = teacher_head_detail::makeLabel();
  titleLabel_->setTextColor(ui::Color::black());
  detailLabel_ = teacher_head_detail::makeLabel();
  detailLabel_->setFont(ui::Font::systemFont(12));
  detailLabel_->setTextColor(ui::Color::darkGray());
  buttonForSelect_ = ui::Button::create();
  buttonForSelect_->setImage(ui::Image::named(kNormalImage), ui::ControlStateNormal);
  buttonForSelect_->setImage(ui::Image::named(kSelectedImage), ui::ControlStateSelected);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           imageViewForSelect_, imageViewForAccesory_, titleLabel_, detailLabel_, buttonForSelect_}) {
    // No part has a place until layoutTheSubviews gives it one; imageViewForSelect_ never gets one
    // there and is hidden instead.
    view->setFrame(ui::RectMake(0, 0, 0, 0));
    contentView()->addSubview(view);
  }
  // The handlers are kept for views that belong to this header, so a strong pointer in them could
  // keep the header alive through itself. shared_from_this also needs the header to be owned by a
  // shared_ptr already.
  std::weak_ptr<SVKETHeadView> weak = std::static_pointer_cast<SVKETHeadView>(shared_from_this());
  buttonForSelect_->addTarget(this, [weak](ui::Control&) {
    if (auto header = weak.lock()) header->pressButton();
  }, ui::ControlEventTouchUpInside);
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    auto header = weak.lock();
    if (!header) return;
    if (auto owner = header->delegate.lock()) owner->tapTheHeadView(*header);
  }));
}

void SVKETHeadView::layoutTheSubviews() {
  // Any other state, including the initial 0, leaves the parts unplaced and adds no separator.
  if (state_ != 1 && state_ != 2) return;
  imageViewForSelect_->setHidden(true);
  imageViewForAccesory_->setFrame(ui::RectMake(290, 10, 23, 23));
  if (state_ == 1) {
    buttonForSelect_->setHidden(true);
    titleLabel_->setFrame(ui::RectMake(10, 7, 190, 30));
    titleLabel_->setFont(ui::Font::systemFont(15));
    titleLabel_->setTextColor(ui::Color::rgb255(51, 51, 51));
    detailLabel_->setFrame(ui::RectMake(240, 7, 80, 30));
    detailLabel_->setFont(ui::Font::systemFont(12));
    detailLabel_->setTextColor(ui::Color::rgb255(186, 186, 186));
  } else {
    buttonForSelect_->setHidden(false);
    buttonForSelect_->setFrame(ui::RectMake(5, 6, 30, 30));
    titleLabel_->setFrame(ui::RectMake(40, 6, 200, 30));
    titleLabel_->setBackgroundColor(ui::Color::clear());
    detailLabel_->setHidden(true);
    detailLabel_->setBackgroundColor(ui::Color::clear());
  }
  // For a header 43 high the separator starts at y 42 when there is a status shift and at 41 when
  // there is none.
  const double inset = englishStatusShift() > 0 ? 1 : 2;
  line_ = ui::Label::create(ui::RectMake(0, frame().size.height - inset, frame().size.width, 1));
  line_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  contentView()->addSubview(line_);
}

void SVKETHeadView::updateTheBtn() {
  // Swaps the image of the normal state, so the picture follows isSelectAll without touching the
  // control's own selected state.
  buttonForSelect_->setImage(ui::Image::named(isSelectAll ? kSelectedImage : kNormalImage), ui::ControlStateNormal);
}

void SVKETHeadView::pressButton() {
  // The flag flips before the owner is told, so pressBtnForSelect reads the new value. The image
  // comes last and so shows whatever the owner leaves in isSelectAll.
  isSelectAll = !isSelectAll;
  if (auto owner = delegate.lock()) owner->pressBtnForSelect(*this);
  updateTheBtn();
}
