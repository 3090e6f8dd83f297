/*
 * Draws one row of a vertical time line out of plain coloured views, dots and labels placed at
 * fixed coordinates in a 120-point row. The first setStye call picks one of two layouts and builds
 * it; the owner then fills in the times and the address through the label accessors, which are
 * null until that call.
 */
#include "location/screens/footprints/SVFootMarkTableViewCell.h"

#include <vector>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

std::shared_ptr<ui::View> footBar(const ui::Rect& frame, const ui::Color& color) {
  auto view = ui::View::create(frame);
  view->setBackgroundColor(color);
  return view;
}

std::shared_ptr<ui::Label> footLabel(const ui::Rect& frame, double size, const std::string& text) {
  auto label = ui::View::make<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(ui::Color::rgb(0.22, 0.22, 0.22));
  label->setText(text);
  return label;
}

std::shared_ptr<ui::ImageView> footDot(double x, double y) {
  auto view = ui::View::make<ui::ImageView>(ui::RectMake(x, y, 20, 20));
  view->setImage(ui::Image::named("足迹_圈"));
  return view;
}

}  // namespace

void SVFootMarkTableViewCell::setStye(int stye) {
  // The number is stored on each call, but the layout is settled by the first: a cell built with 1
  // keeps that layout if it is later given 0.
  stye_ = stye;
  if (built_) return;
  built_ = true;
  auto content = contentView();
  const bool first = stye == 1;
  content->addSubview(footBar(ui::RectMake(70, 0, 4, 120), ui::Color::lightGray()));
  // Painted over the grey line, so grey shows where the coloured bar stops: below 117 in the first
  // row, above 20 and below 100 in the others.
  content->addSubview(first ? footBar(ui::RectMake(70, 0, 4, 117), ui::Color::yellow())
                            : footBar(ui::RectMake(70, 20, 4, 80), ui::Color::red()));
  upTimeLabel_ = footLabel(first ? ui::RectMake(10, 0, 50, 20) : ui::RectMake(10, 10, 50, 20), 12, first ? "" : "8:00");
  downTimeLabel_ = footLabel(first ? ui::RectMake(10, 100, 50, 20) : ui::RectMake(10, 90, 50, 20), 12, "6:00");
  content->addSubview(upTimeLabel_);
  content->addSubview(downTimeLabel_);
  if (first) {
    content->addSubview(footDot(62, 100));
  } else {
    // A 20-point dot at x 62 is centred on 72, the middle of the 4-point bar at 70. At y 10 and 90
    // the centres are 20 and 100, the ends of the red bar and the heights of the two rules.
    content->addSubview(footDot(62, 10));
    content->addSubview(footDot(62, 90));
  }
  content_ = footLabel(ui::RectMake(90, 10, 200, 100), 14, "");
  content_->setNumberOfLines(first ? 1 : 0);
  content->addSubview(content_);
  const std::vector<double> rules = first ? std::vector<double>{110} : std::vector<double>{20, 100};
  for (const double y : rules)
    content->addSubview(footBar(ui::RectMake(74, y, 230, 0.5), ui::Color::lightGray()));
  auto clear = ui::View::create(bounds());
  clear->setBackgroundColor(ui::Color::clear());
  setBackgroundView(clear);
  auto selected = ui::View::create(bounds());
  selected->setBackgroundColor(ui::Color::clear());
  setSelectedBackgroundView(selected);
}
