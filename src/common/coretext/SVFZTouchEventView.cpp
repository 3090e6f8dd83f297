/*
 * Turns touches on a view's drawn texts into tap and long-touch reports and keeps the highlight in
 * step. touchesBegan clears what the last touch left, starts the one-second check and fills
 * arraySelectPos_, which the later calls read. Lifting stops the check and reports the tap, unless
 * longTouch_ says that the hold was reported first. passedOn_ remembers a miss, so that the next
 * responder also gets the end or cancellation of a touch whose beginning it was given.
 */
#include "common/coretext/SVFZTouchEventView.h"

#include <algorithm>
#include <chrono>

#include "common/coretext/SVFZCoreTextText.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace {

constexpr const char* kLongTouchSelector = "loogTouchCheck";
constexpr const char* kCancelSelector = "cancelHeightLight";

rt::Clock::Duration delayOf(double s) {
  return std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(s));
}

// Whether any fragment the run drew is exactly `rect`.
bool drewRect(const std::shared_ptr<SVFZCoreTextBase>& run, const ui::Rect& rect) {
  const auto& fragments = run->pos().dic;
  return std::any_of(fragments.begin(), fragments.end(), [&](const auto& f) { return f.rect == rect; });
}

}  // namespace

const ui::Color& SVFZTouchEventView::highlightColor() {
  static const ui::Color color = ui::Color::rgb255(223, 223, 226);
  return color;
}

void SVFZTouchEventView::drawHightLight(ui::GraphicsContext& context) const {
  if (arraySelectPos_.empty()) return;
  context.save();
  context.setFillColor(highlightColor());
  for (const auto& target : arraySelectPos_)
    for (const auto& rect : target->rects) context.fillRect(rect);
  context.restore();
  // Tells cancelHeightLight that there is something on screen to wipe; the flag is mutable because
  // drawing is const.
  highLeight_ = true;
}

void SVFZTouchEventView::cancelHeightLight() {
  arraySelectPos_.clear();
  if (highLeight_) setNeedsDisplay();
}

void SVFZTouchEventView::cancelHeightLightForDelay() {
  // Drops the pending long-touch check too, so a cancelled touch cannot turn into a long one.
  rt::cancelPreviousPerformRequests(this);
  const double passed = std::chrono::duration<double>(rt::Clock::shared().now() - beginTime_).count();
  if (passed > 0.1) {
    cancelHeightLight();
    return;
  }
  std::weak_ptr<SVFZTouchEventView> weak = sharedAs<SVFZTouchEventView>();
  // Waits out the rest of the minimum: 0.04 s after the touch began, the highlight goes after
  // another 0.11 s. The weak pointer lets the view die meanwhile.
  rt::performAfterDelay(weak, kCancelSelector, delayOf(kHighlightMinimum - passed), [weak] {
    if (auto self = weak.lock()) self->cancelHeightLight();
  });
}

void SVFZTouchEventView::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  cancelHeightLight();
  longTouch_ = false;
  passedOn_ = false;
  if (touches.empty() || touches.front()->tapCount() >= 2) return;
  rt::cancelPreviousPerformRequests(this);
  beginTime_ = rt::Clock::shared().now();
  auto self = sharedAs<SVFZTouchEventView>();
  const ui::Point point = touches.front()->locationInView(self);
  std::weak_ptr<SVFZTouchEventView> weak = self;
  rt::performAfterDelay(weak, kLongTouchSelector, delayOf(kLongTouchSeconds), [weak, point] {
    if (auto view = weak.lock()) view->loogTouchCheck(point);
  });
  for (const auto& target : arrayPos_) {
    for (const auto& rect : target->rects) {
      // The marks are rewritten for each rectangle up to the one touched, so they end up telling
      // which text runs lie in it: with rectangles A and B and a touch in B, a run drawn only in A
      // is marked for A and unmarked at B.
      for (const auto& run : target->userdata)
        if (std::dynamic_pointer_cast<SVFZCoreTextText>(run)) run->setTouchLink(drewRect(run, rect));
      if (!rect.containsPoint(point)) continue;
      arraySelectPos_.push_back(target);
      if (shouldHightLightOnTouch_) setNeedsDisplay();
      return;
    }
  }
  rt::cancelPreviousPerformRequests(this, kLongTouchSelector);
  passedOn_ = true;
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void SVFZTouchEventView::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  if (touches.empty() || touches.front()->tapCount() >= 2) return;
  rt::cancelPreviousPerformRequests(this, kLongTouchSelector);
  if (!arraySelectPos_.empty() && !longTouch_) onTouchUp(arraySelectPos_.front());
  longTouch_ = false;
  // A touch this view took stays here: the row below must not open as well.
  if (passedOn_)
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void SVFZTouchEventView::touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  longTouch_ = false;
  if (touches.empty() || touches.front()->tapCount() >= 2) return;
  cancelHeightLightForDelay();
  if (passedOn_)
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

void SVFZTouchEventView::loogTouchCheck(ui::Point point) {
  // The selection may have been emptied during the hold, as cancelHeightLight leaves this check
  // pending.
  if (arraySelectPos_.empty()) return;
  for (const auto& target : arrayPos_)
    if (std::any_of(target->rects.begin(), target->rects.end(), [&](const ui::Rect& r) { return r.containsPoint(point); }))
      arraySelectPos_.push_back(target);
  if (shouldHightLightOnLongTouch_) setNeedsDisplay();
  // A copy, since onLongTouch may empty the selection, which would destroy the element a reference
  // points to.
  const auto first = arraySelectPos_.front();
  onLongTouch(first);
  if (!shouldHightLightOnLongTouch_) arraySelectPos_.clear();
}

void SVFZTouchEventView::onTouchUp(const std::shared_ptr<SVFZTouchRect>&) { cancelHeightLightForDelay(); }

void SVFZTouchEventView::onLongTouch(const std::shared_ptr<SVFZTouchRect>&) {
  if (!shouldHightLightOnLongTouch_) cancelHeightLightForDelay();
  // Makes touchesEnded skip onTouchUp, so a highlighted selection outlasts the lift until the next
  // touch or a cancel call.
  longTouch_ = true;
}
