/*
 * Draws a wheel out of plain views: one strip of labels per column, moved up or down behind the
 * clipped bounds until the selected row lies on the middle line. Reloading pulls counts and titles
 * from the data source and rebuilds the strips, while selected_ holds the row of each column and
 * layoutColumn turns it into a frame. A swipe goes through touchesEnded to spinTo, which selects
 * the row and then calls didSelectRow.
 */
#include "common/area/AreaWheelView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Label.h"

void AreaWheelView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setClipsToBounds(true);
  setUserInteractionEnabled(true);
  // Centred line: in a wheel 216 high it starts at (216 - 30) / 2 = 93. Columns are added later
  // and so lie above it.
  auto line = ui::View::create({0, (frame.size.height - kRowHeight) / 2, frame.size.width, kRowHeight});
  line->setBackgroundColor(ui::Color::white(0.9, 1));
  line->setUserInteractionEnabled(false);
  addSubview(line);
}

void AreaWheelView::setDataSource(const std::shared_ptr<AreaWheelDataSource>& source) {
  dataSource_ = source;
  reloadAllComponents();
}

// Columns share the width equally and each strip is centred in its share: at width 320 with three
// columns, column 1 starts at 106.67 + (106.67 - 78) / 2 = 121.
double AreaWheelView::columnX(int component) const {
  const int count = static_cast<int>(columns_.size());
  const double width = bounds().size.width / std::max(count, 1);
  return width * component + (width - kColumnWidth) / 2;
}

void AreaWheelView::reloadAllComponents() {
  for (auto& column : columns_) column->removeFromSuperview();
  columns_.clear();
  auto source = dataSource_.lock();
  const int count = source ? source->numberOfComponents() : 0;
  // Earlier selections survive a reload; reloadComponent then clamps them to the new row counts.
  selected_.resize(count, 0);
  for (int i = 0; i < count; ++i) {
    columns_.push_back(ui::View::create());
    columns_.back()->setUserInteractionEnabled(false);
    addSubview(columns_.back());
  }
  // A second loop, because columnX divides by the number of columns and needs them all in place.
  for (int i = 0; i < count; ++i) reloadComponent(i);
}

void AreaWheelView::reloadComponent(int component) {
  if (component < 0 || component >= static_cast<int>(columns_.size())) return;
  auto source = dataSource_.lock();
  auto& column = columns_[component];
  // Iterates over a copy, since removing a label changes the column's own list of subviews.
  for (const auto& label : std::vector<std::shared_ptr<ui::View>>(column->subviews())) label->removeFromSuperview();
  const int rows = source ? source->numberOfRowsInComponent(component) : 0;
  for (int row = 0; row < rows; ++row) {
    auto title = source->titleForRow(row, component);
    // A row without a title leaves a gap: labels are placed by row number, so later rows do not
    // move up.
    if (!title) continue;
    auto label = ui::View::make<ui::Label>({0, row * kRowHeight, kColumnWidth, kRowHeight});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFont(17));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(*title);
    label->setTag(row);
    column->addSubview(label);
  }
  selected_[component] = std::clamp(selected_[component], 0, std::max(rows - 1, 0));
  layoutColumn(component);
}

void AreaWheelView::layoutColumn(int component) {
  // Selecting a lower row moves the strip up: at height 216, row 0 puts the top at 93 and row 2 at
  // 33.
  const double top = (bounds().size.height - kRowHeight) / 2 - selected_[component] * kRowHeight;
  const double rows = static_cast<double>(std::max<std::size_t>(columns_[component]->subviews().size(), 1));
  columns_[component]->setFrame({columnX(component), top, kColumnWidth, rows * kRowHeight});
}

int AreaWheelView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= static_cast<int>(selected_.size())) return -1;
  return selected_[component];
}

void AreaWheelView::selectRow(int row, int component, bool /*animated*/) {
  if (component < 0 || component >= static_cast<int>(selected_.size())) return;
  auto source = dataSource_.lock();
  const int rows = source ? source->numberOfRowsInComponent(component) : 0;
  // Out-of-range rows go to the nearest end, so row 7 of 5 becomes 4; a column without rows gets
  // 0.
  selected_[component] = std::clamp(row, 0, std::max(rows - 1, 0));
  layoutColumn(component);
}

void AreaWheelView::spinTo(int row, int component) {
  selectRow(row, component, true);
  // Reports the row after clamping, so a swipe past either end reports the end row again.
  if (auto source = dataSource_.lock()) source->didSelectRow(selected_[component], component);
}

std::vector<std::shared_ptr<ui::Label>> AreaWheelView::labelsOfComponent(int component) const {
  std::vector<std::shared_ptr<ui::Label>> labels;
  if (component < 0 || component >= static_cast<int>(columns_.size())) return labels;
  for (const auto& view : columns_[component]->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) labels.push_back(label);
  return labels;
}

void AreaWheelView::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  if (!touches.empty()) touchStart_ = touches.front()->locationInView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void AreaWheelView::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  if (touches.empty() || columns_.empty()) return;
  const ui::Point end = touches.front()->locationInView(std::static_pointer_cast<ui::View>(shared_from_this()));
  const double dy = end.y - touchStart_.y;
  // Movement under half a row, 15 points, counts as a tap and changes nothing.
  if (std::abs(dy) < kRowHeight / 2) return;
  // The column is the one where the touch began: at width 320, x = 150 gives 150 / 106.67, so
  // column 1. Clamping covers a start outside the bounds.
  const int component = std::clamp(static_cast<int>(touchStart_.x / (bounds().size.width / columns_.size())), 0,
                                   static_cast<int>(columns_.size()) - 1);
  spinTo(selected_[component] + (dy < 0 ? 1 : -1), component);
}
