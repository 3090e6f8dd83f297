/*
 * Draws a section header as one grey label inset by 12 points; the label is made in initWithFrame,
 * so that has to run before setTitle, which stores the text and shows it.
 */
#include "relations/screens/contacts/SVURContactSectionView.h"

void SVURContactSectionView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(240, 240, 246));
  titleLabel_ = ui::View::make<ui::Label>({12, 0, frame.size.width, frame.size.height});
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(ui::Color::rgb255(142, 142, 147));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(titleLabel_);
}

void SVURContactSectionView::setTitle(std::string title) {
  title_ = std::move(title);
  titleLabel_->setText(title_);
}
