/*
 * Keeps a list of segments and the index of the selected one, and keeps the two in step as
 * segments come and go. Segment boxes are computed afresh from the bounds and the widths whenever
 * they are needed, so drawing and hit testing use the same layout. User input, real or simulated,
 * ends in select(), which stores the index and sends ValueChanged; changes from code only store
 * and redraw.
 */
#include "platform/ui/views/SegmentedControl.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace ui {

std::shared_ptr<SegmentedControl> SegmentedControl::create(const std::vector<SegmentItem>& items) {
  auto control = std::make_shared<SegmentedControl>();
  control->initWithItems(items);
  return control;
}

void SegmentedControl::initWithFrame(const Rect& frame) {
  Control::initWithFrame(frame);
  setRefusesAncestorTaps(true);
}

void SegmentedControl::initWithItems(const std::vector<SegmentItem>& items) {
  // The frame starts empty because the final width depends on the number of segments added below;
  // three items give 180 by 29.
  initWithFrame({});
  for (const auto& item : items) segments_.push_back({item.title, item.image, 0, true});
  // Sized like the platform's: a default width per segment, the standard height.
  setFrame(RectMake(0, 0, 60.0 * static_cast<double>(segments_.size()), kHeight));
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, std::size_t index, bool) {
  // An index past the end appends.
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{title, nullptr, 0, true});
  // The selection follows its segment: with 1 selected, inserting at 0 or 1 makes it 2, and
  // inserting at 2 leaves it. kNoSegment is -1, below any index, so it stays as it is.
  if (selected_ >= static_cast<long>(index)) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(const std::shared_ptr<Image>& image, std::size_t index,
                                              bool) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, image, 0, true});
  if (selected_ >= static_cast<long>(index)) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the selected segment clears the selection instead of passing it to a neighbour. With
  // 2 selected, removing 0 makes it 1.
  if (selected_ == static_cast<long>(index)) selected_ = kNoSegment;
  else if (selected_ > static_cast<long>(index)) --selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, std::size_t segment) {
  if (segment >= segments_.size()) return;
  segments_[segment].title = title;
  // A segment shows either a title or an image, and drawing prefers the image, so an old one would
  // hide the new title.
  segments_[segment].image.reset();
  setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(std::size_t segment) const {
  return segment < segments_.size() ? segments_[segment].title : std::string();
}

void SegmentedControl::setImage(const std::shared_ptr<Image>& image, std::size_t segment) {
  if (segment >= segments_.size()) return;
  segments_[segment].image = image;
  segments_[segment].title.clear();
  setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(std::size_t segment) const {
  return segment < segments_.size() ? segments_[segment].image : nullptr;
}

void SegmentedControl::setWidth(double width, std::size_t segment) {
  // A negative width becomes 0, which means a share of the free width.
  if (segment < segments_.size()) segments_[segment].width = std::max(0.0, width);
}

double SegmentedControl::widthForSegmentAtIndex(std::size_t segment) const {
  return segment < segments_.size() ? segments_[segment].width : 0;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t segment) {
  if (segment < segments_.size()) segments_[segment].enabled = enabled;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t segment) const {
  return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
  // kNoSegment is accepted and clears the selection. The size is cast to long because comparing -1
  // with an unsigned size would turn it into a huge number.
  if (index < kNoSegment || index >= static_cast<long>(segments_.size())) return;
  selected_ = index;
  setNeedsDisplay();
}

void SegmentedControl::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

// Fixed widths are summed first, and the remaining width is split equally among the segments whose
// width is 0. With bounds 200 wide and widths 0, 80, 0, the share is (200 - 80) / 2 = 60, so
// segment 2 starts at 60 + 80 = 140 and is 60 wide. If the fixed widths use up the bounds, the
// share is 0; they are not shrunk to fit.
Rect SegmentedControl::rectForSegmentAtIndex(std::size_t segment) const {
  Rect b = bounds();
  if (segment >= segments_.size()) return Rect::zero();
  double fixed = 0;
  std::size_t flexible = 0;
  for (const auto& s : segments_) {
    if (s.width > 0) fixed += s.width;
    else ++flexible;
  }
  double share = flexible ? std::max(0.0, b.size.width - fixed) / static_cast<double>(flexible) : 0;
  double x = b.minX();
  for (std::size_t i = 0; i < segment; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
  double w = segments_[segment].width > 0 ? segments_[segment].width : share;
  return RectMake(x, b.minY(), w, b.size.height);
}

long SegmentedControl::segmentIndexAtPoint(Point point) const {
  for (std::size_t i = 0; i < segments_.size(); ++i)
    if (rectForSegmentAtIndex(i).containsPoint(point)) return static_cast<long>(i);
  return kNoSegment;
}

// Callers check the range and the enabled state first. The index is stored before the action is
// sent, so a handler reads the new selection. Choosing the selected segment again still sends
// ValueChanged.
void SegmentedControl::select(std::size_t segment, const std::shared_ptr<Event>& event) {
  selected_ = static_cast<long>(segment);
  setNeedsDisplay();
  sendActions(ControlEventValueChanged, event);
}

// Sends what a full tap would, in order: TouchDown, ValueChanged, TouchUpInside, each with a null
// event.
bool SegmentedControl::tapSegment(std::size_t segment) {
  if (!isTappable() || !isEnabledForSegmentAtIndex(segment)) return false;
  sendActions(ControlEventTouchDown, nullptr);
  select(segment, nullptr);
  sendActions(ControlEventTouchUpInside, nullptr);
  return true;
}

void SegmentedControl::endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                            const std::shared_ptr<Event>& event) {
  if (!touch) return;
  auto self = sharedAs<View>();
  // The segment is chosen by where the touch ends, not where it began; ending outside all segments
  // or on a disabled one selects nothing.
  long segment = segmentIndexAtPoint(touch->locationInView(self));
  if (segment != kNoSegment && isEnabledForSegmentAtIndex(static_cast<std::size_t>(segment)))
    select(static_cast<std::size_t>(segment), event);
}

void SegmentedControl::drawContent(GraphicsContext& context) const {
  context.setStrokeColor(tint_);
  context.setLineWidth(1);
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    Rect r = rectForSegmentAtIndex(i);
    // A momentary control still stores the index, but no segment is drawn as selected.
    bool on = !momentary_ && static_cast<long>(i) == selected_;
    if (on) {
      context.setFillColor(tint_);
      context.fillRect(r);
    }
    context.strokeRect(r.insetBy(0.5, 0.5));
    const auto& s = segments_[i];
    if (s.image) {
      context.drawImage(*s.image, rectForContentMode(ContentMode::Center, s.image->size(), r));
    } else if (!s.title.empty()) {
      double lineHeight = font_.lineHeight();
      // A box one line high, centred vertically: in a segment 29 high, a line height of 16 puts
      // its top at 14.5 - 8 = 6.5.
      Rect text = RectMake(r.minX(), r.midY() - lineHeight / 2, r.size.width, lineHeight);
      context.drawText(s.title, text, font_, on ? Color::whiteColor() : tint_, TextAlignment::Center,
                       LineBreakMode::TruncateTail, 1);
    }
  }
}

std::string SegmentedControl::descriptionDetails() const {
  std::ostringstream os;
  os << " segments=" << segments_.size() << " selected=" << selected_;
  return os.str();
}

}  // namespace ui
