/*
 * Translates touches into control events and runs the registered actions whose mask matches. A
 * touch goes through touchesBegan, touchesMoved and then touchesEnded or touchesCancelled, which
 * update highlighting, call the tracking hooks and end in sendActions; tap() takes a similar path
 * without a touch. The tracking and inside flags carry over from one call to the next. Changes of
 * enabled, selected or highlighted are reported through stateDidChange so that subclasses can
 * refresh.
 */
#include "platform/ui/views/Control.h"

#include <algorithm>

#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"

namespace ui {

void Control::addTarget(const void* target, Action action, ControlEvents events) {
  if (!action || events == 0) return;
  entries_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, ControlEvents events) {
  for (auto& e : entries_) {
    // Clears only the given bits: an action added for touch down and touch up inside (65) stays on
    // for touch down (1) when 64 is removed.
    if (!target || e.target == target) e.events &= ~events;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

ControlEvents Control::allControlEvents() const {
  ControlEvents all = 0;
  for (const auto& e : entries_) all |= e.events;
  return all;
}

std::size_t Control::numberOfActions(ControlEvents events) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.events & events; }));
}

void Control::sendActionsForControlEvents(ControlEvents events) { sendActions(events, nullptr); }

void Control::sendActions(ControlEvents events, const std::shared_ptr<Event>& event) {
  // An action may release the last outside reference to the control; this one keeps it alive until
  // the member writes below are done.
  auto keep = weak_from_this().lock();
  // The matching entries are copied first, so actions may add or remove targets without disturbing
  // the loop; one removed meanwhile still runs this time. An entry runs once even when several of
  // its events match.
  std::vector<Entry> run;
  for (const auto& e : entries_)
    if (e.events & events) run.push_back(e);
  // Restored afterwards, so a send from within an action leaves the outer event in place.
  auto previous = currentEvent_;
  currentEvent_ = event;
  for (auto& e : run) e.action(*this);
  currentEvent_ = previous;
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Written directly, not through setHighlighted, so stateDidChange runs once for both changes.
  if (!enabled) highlighted_ = false;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
  setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
  setNeedsDisplay();
}

ControlState Control::state() const {
  ControlState s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
  horizontal_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
  vertical_ = a;
  setNeedsLayout();
}

bool Control::isTappable() const {
  if (!enabled_) return false;
  for (auto v = sharedAs<View>(); v; v = v->superview()) {
    // Each alpha is tested by itself, not multiplied with the ancestors': 0.05 inside 0.05 still
    // passes.
    if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled()) return false;
  }
  return true;
}

bool Control::tap() {
  if (!isTappable()) return false;
  auto keep = weak_from_this().lock();
  tracking_ = beginTrackingWithTouch(nullptr, nullptr);
  touchInside_ = true;
  setHighlighted(true);
  sendActions(ControlEventTouchDown, nullptr);
  setHighlighted(false);
  if (tracking_) endTrackingWithTouch(nullptr, nullptr);
  tracking_ = false;
  sendActions(ControlEventTouchUpInside, nullptr);
  touchInside_ = false;
  return true;
}

bool Control::isInsideForTracking(const std::shared_ptr<Touch>& touch) const {
  Point p = touch->locationInView(std::const_pointer_cast<View>(sharedAs<View>()));
  // The negative inset enlarges the bounds: for a control 100 wide from 0, x counts as inside from
  // -70 to 170.
  return bounds().insetBy(-kTouchSlop, -kTouchSlop).containsPoint(p);
}

void Control::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!enabled_ || touches.empty()) return;
  auto keep = weak_from_this().lock();
  const auto& touch = touches.front();
  tracking_ = beginTrackingWithTouch(touch, event);
  touchInside_ = true;
  setHighlighted(true);
  ControlEvents events = ControlEventTouchDown;
  if (touch->tapCount() > 1) events |= ControlEventTouchDownRepeat;
  sendActions(events, event);
}

void Control::touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!enabled_ || touches.empty()) return;
  auto keep = weak_from_this().lock();
  const auto& touch = touches.front();
  bool inside = isInsideForTracking(touch);
  // Once the hook answers false it is not asked again for this touch, but highlighting and drag
  // events go on.
  if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
  setHighlighted(inside);
  ControlEvents events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
  // Compares with the previous position, so touchInside_ must be updated only after this.
  if (inside != touchInside_) events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
  touchInside_ = inside;
  sendActions(events, event);
}

void Control::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!enabled_ || touches.empty()) return;
  auto keep = weak_from_this().lock();
  const auto& touch = touches.front();
  bool inside = isInsideForTracking(touch);
  touchInside_ = inside;
  setHighlighted(false);
  // The hook runs before the touch-up actions, so they see whatever it changed.
  if (tracking_) endTrackingWithTouch(touch, event);
  tracking_ = false;
  sendActions(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside, event);
  touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const std::shared_ptr<Event>& event) {
  auto keep = weak_from_this().lock();
  setHighlighted(false);
  if (tracking_) cancelTrackingWithEvent(event);
  tracking_ = false;
  touchInside_ = false;
  sendActions(ControlEventTouchCancel, event);
}

bool Control::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
  if (!refusesAncestorTaps_ || recognizer.view().get() == this) return true;
  // A double tap, a two-finger tap or another kind of gesture on an ancestor may still begin.
  auto tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
  return !(tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1);
}

bool Control::beginTrackingWithTouch(const std::shared_ptr<Touch>&, const std::shared_ptr<Event>&) {
  return true;
}

bool Control::continueTrackingWithTouch(const std::shared_ptr<Touch>&, const std::shared_ptr<Event>&) {
  return true;
}

void Control::endTrackingWithTouch(const std::shared_ptr<Touch>&, const std::shared_ptr<Event>&) {}

void Control::cancelTrackingWithEvent(const std::shared_ptr<Event>&) {}

}  // namespace ui
