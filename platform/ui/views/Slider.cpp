/*
 * Maps between a value in a range and a thumb position on a track. Drawing goes from value to
 * position, and tracking goes from touch position back to value, both through
 * trackRectForBounds(). Values pass through clamp(), so the stored one stays inside the range even
 * when a limit moves. Begin, continue and end of tracking share trackTo(), and a flag carries over
 * to the end whether the value changed.
 */
#include "platform/ui/views/Slider.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace ui {

// std::clamp needs its lower limit not above its upper one; the inner max guarantees that.
double Slider::clamp(double value) const { return std::clamp(value, minimum_, std::max(minimum_, maximum_)); }

void Slider::setValue(double value, bool) {
  value_ = clamp(value);
  setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
  minimum_ = value;
  // The limit just set wins and pushes the other along: with a range of 0..1, a minimum of 5 makes
  // it 5..5 and the value 5. The value is clamped last, against the finished range.
  if (maximum_ < minimum_) maximum_ = minimum_;
  value_ = clamp(value_);
}

void Slider::setMaximumValue(double value) {
  maximum_ = value;
  if (minimum_ > maximum_) minimum_ = maximum_;
  value_ = clamp(value_);
}

std::shared_ptr<Image> Slider::resolved(const StateValues<std::shared_ptr<Image>>& images) const {
  const auto* image = images.resolve(state());
  return image ? *image : nullptr;
}

void Slider::setThumbImage(const std::shared_ptr<Image>& image, ControlState state) {
  thumbImages_.set(state, image);
}

std::shared_ptr<Image> Slider::thumbImageForState(ControlState state) const {
  // Answers only what was set for exactly this state, while currentThumbImage() resolves through
  // the control's present state.
  return thumbImages_.exact(state).value_or(nullptr);
}

void Slider::setMinimumTrackImage(const std::shared_ptr<Image>& image, ControlState state) {
  minimumTrackImages_.set(state, image);
}

std::shared_ptr<Image> Slider::minimumTrackImageForState(ControlState state) const {
  return minimumTrackImages_.exact(state).value_or(nullptr);
}

void Slider::setMaximumTrackImage(const std::shared_ptr<Image>& image, ControlState state) {
  maximumTrackImages_.set(state, image);
}

std::shared_ptr<Image> Slider::maximumTrackImageForState(ControlState state) const {
  return maximumTrackImages_.exact(state).value_or(nullptr);
}

std::shared_ptr<Image> Slider::currentThumbImage() const { return resolved(thumbImages_); }

// Half a thumb is left free at each end so that the thumb stays inside the bounds at both limits.
// Bounds 223 wide give a track from 11.5, 200 wide.
Rect Slider::trackRectForBounds(const Rect& bounds) const {
  return RectMake(bounds.minX() + kThumbSize / 2, bounds.midY() - 1,
                  std::max(0.0, bounds.size.width - kThumbSize), 2);
}

Rect Slider::thumbRectForBounds(const Rect& bounds, double value) const {
  Rect track = trackRectForBounds(bounds);
  double span = maximum_ - minimum_;
  // An empty range would divide by zero, so the thumb then rests at the left end. In a range of
  // 0..1 on bounds 223 wide, 0.25 puts the thumb's centre at 11.5 + 50 = 61.5 and its left edge at
  // 50.
  double f = span > 0 ? (clamp(value) - minimum_) / span : 0;
  double x = track.minX() + f * track.size.width;
  return RectMake(x - kThumbSize / 2, bounds.midY() - kThumbSize / 2, kThumbSize, kThumbSize);
}

bool Slider::slideTo(double value) {
  if (!isTappable()) return false;
  setHighlighted(true);
  double before = value_;
  setValue(value);
  setHighlighted(false);
  // Compared after clamping, so a slide beyond a limit already reached sends nothing, though the
  // call still returns true.
  if (value_ != before) sendActions(ControlEventValueChanged, nullptr);
  return true;
}

void Slider::trackTo(const std::shared_ptr<Touch>& touch, const std::shared_ptr<Event>& event) {
  auto self = sharedAs<View>();
  Rect track = trackRectForBounds(bounds());
  double x = touch->locationInView(self).x;
  // The inverse of thumbRectForBounds(): on a track from 11.5, 200 wide, a touch at x 111.5 gives
  // 0.5. The thumb's centre goes straight to the touch, and positions past either end hold the
  // limit.
  double f = track.size.width > 0 ? (x - track.minX()) / track.size.width : 0;
  double before = value_;
  setValue(minimum_ + std::clamp(f, 0.0, 1.0) * (maximum_ - minimum_));
  if (value_ == before) return;
  // Recorded even when continuous, but only a non-continuous slider acts on it when the drag ends.
  changedWhileTracking_ = true;
  if (continuous_) sendActions(ControlEventValueChanged, event);
}

bool Slider::beginTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                    const std::shared_ptr<Event>& event) {
  changedWhileTracking_ = false;
  if (touch) trackTo(touch, event);
  return true;
}

bool Slider::continueTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                       const std::shared_ptr<Event>& event) {
  trackTo(touch, event);
  return true;
}

void Slider::endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                  const std::shared_ptr<Event>& event) {
  // The last position is applied first, so the single deferred ValueChanged reports the final
  // value. It is sent even if the drag came back to its starting value, since the flag records any
  // change on the way.
  if (touch) trackTo(touch, event);
  if (!continuous_ && changedWhileTracking_) sendActions(ControlEventValueChanged, event);
  changedWhileTracking_ = false;
}

Size Slider::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void Slider::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  Rect track = trackRectForBounds(b);
  Rect thumb = thumbRectForBounds(b, value_);
  // The two track parts meet at the thumb's centre; the thumb is drawn last and covers the joint.
  Rect low = RectMake(track.minX(), track.minY(), thumb.midX() - track.minX(), track.size.height);
  Rect high = RectMake(thumb.midX(), track.minY(), track.maxX() - thumb.midX(), track.size.height);
  if (auto image = resolved(minimumTrackImages_)) context.drawImage(*image, low);
  else {
    context.setFillColor(minimumTint_);
    context.fillRect(low);
  }
  if (auto image = resolved(maximumTrackImages_)) context.drawImage(*image, high);
  else {
    context.setFillColor(maximumTint_);
    context.fillRect(high);
  }
  if (auto image = currentThumbImage()) {
    context.drawImage(*image, rectForContentMode(ContentMode::Center, image->size(), thumb));
  } else {
    context.setFillColor(Color::whiteColor());
    context.fillEllipseInRect(thumb);
    context.setStrokeColor(Color::lightGray());
    context.strokeEllipseInRect(thumb);
  }
}

std::string Slider::descriptionDetails() const {
  std::ostringstream os;
  os << " value=" << value_;
  return os.str();
}

}  // namespace ui
