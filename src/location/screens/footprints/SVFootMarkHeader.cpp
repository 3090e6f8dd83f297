/*
 * Lays out a fixed header of labels, a rounded head picture and an arrow button over a background
 * image. initWithFrame builds the subviews once with sample texts; the owner then writes the real
 * day through the label accessors and calls setUserId, which needs the head picture to exist. A
 * tap on the arrow runs clickArrow, which passes the request on to the weakly held delegate.
 */
#include "location/screens/footprints/SVFootMarkHeader.h"

#include "location/screens/shared/ChildHead.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

std::shared_ptr<ui::Label> footHeaderLabel(const ui::Rect& frame, const ui::Font& font, ui::TextAlignment alignment,
                                      const std::string& text) {
  auto label = ui::View::make<ui::Label>(frame);
  label->setFont(font);
  label->setTextAlignment(alignment);
  label->setTextColor(ui::Color::whiteColor());
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<SVFootMarkHeader> SVFootMarkHeader::create(const ui::Rect& frame) {
  return ui::View::make<SVFootMarkHeader>(frame);
}

void SVFootMarkHeader::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setImage(ui::Image::named("足迹_背景"));
  setBackgroundColor(ui::Color::rgb255(52, 152, 219));
  // The arrow button sits inside this image view, so touches must be let through to it.
  setUserInteractionEnabled(true);
  headPhoto_ = ui::View::make<ui::ImageView>(ui::RectMake(30, 27, 40, 40));
  headPhoto_->layer().setCornerRadius(4);
  headPhoto_->layer().setMasksToBounds(true);
  addSubview(headPhoto_);
  year_ = footHeaderLabel(ui::RectMake(60, 5, 100, 20), ui::Font::systemFont(13), ui::TextAlignment::Right, "2014年");
  addSubview(year_);
  moth_ = footHeaderLabel(ui::RectMake(60, 30, 80, 30), ui::Font::boldSystemFont(22), ui::TextAlignment::Right, "07");
  addSubview(moth_);
  // Starts at x 140, where the month number's frame ends (60 + 80). No field keeps this label,
  // since its text does not change with the day.
  addSubview(footHeaderLabel(ui::RectMake(140, 37, 20, 20), ui::Font::systemFont(13), ui::TextAlignment::Right, "月"));
  date_ = footHeaderLabel(ui::RectMake(160, 10, 100, 50), ui::Font::boldSystemFont(50), ui::TextAlignment::Center, "26");
  addSubview(date_);
  arrow_ = ui::Button::create(ui::RectMake(250, 17, 45, 35));
  auto arrowImage = ui::View::make<ui::ImageView>(ui::RectMake(10, 10, 25, 15));
  arrowImage->setImage(ui::Image::named("足迹_箭头"));
  arrow_->addSubview(arrowImage);
  arrow_->addTarget(this, [this](ui::Control&) { clickArrow(); }, ui::ControlEventTouchUpInside);
  addSubview(arrow_);
}

void SVFootMarkHeader::setUserId(const std::string& userId) {
  userId_ = userId;
  // The name frame covers the bottom 13 points of the 40-point head (27 + 13 = 40).
  name_ = ChildHead::fill(headPhoto_, userId, ui::RectMake(0, 27, 40, 13));
}

void SVFootMarkHeader::clickArrow() {
  if (auto delegate = delegate_.lock()) delegate->showDatePicker();
}
