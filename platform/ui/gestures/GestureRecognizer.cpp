/*
 * Turns touches into gesture states and settles which of several competing recognisers wins. The
 * deliver methods keep touches_ up to date, then call the virtual touches hooks, from which
 * subclasses call setState. A start from Possible passes through enterRecognizedState, which may
 * hold it in pending_, refuse it, or accept it and fail the rivals. Lifted or cancelled touches
 * are dropped after the hook, and finishIfDone then resets the recogniser for the next sequence.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/View.h"

namespace ui {
namespace {

// Ended counts as active because a recogniser that has recognised stays in Ended until reset() and
// must go on excluding its rivals.
bool isActive(GestureRecognizerState s) {
  return s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed ||
         s == GestureRecognizerState::Ended;
}

bool isTerminal(GestureRecognizerState s) {
  return s == GestureRecognizerState::Ended || s == GestureRecognizerState::Cancelled ||
         s == GestureRecognizerState::Failed;
}

}  // namespace

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::initWithTarget(const void* target, Action action) {
  if (action) addTarget(target, std::move(action));
}

void GestureRecognizer::addTarget(const void* target, Action action) {
  if (action) targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
  if (!target) {
    targets_.clear();
    return;
  }
  std::erase_if(targets_, [&](const Target& t) { return t.key == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) return;
  // The Cancelled action may drop the last outside reference, so keep holds the object until
  // reset() has run.
  auto keep = self();
  if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed) {
    setState(GestureRecognizerState::Cancelled);
  }
  for (auto& t : TouchSet(touches_)) t->removeGestureRecognizer(this);
  reset();
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
  // Waiting for itself would never end, since it stays Possible while it waits.
  if (!other || other.get() == this) return;
  requiredToFail_.push_back(other);
  if (auto me = self()) other->dependents_.push_back(me);
}

Point GestureRecognizer::locationInView(const std::shared_ptr<View>& view) const {
  // lastLocation_ is in window space, hence the conversion from nullptr. A recognition released
  // after the fingers have lifted still gets a location this way.
  if (touches_.empty()) return view ? view->convertPointFromView(lastLocation_, nullptr) : lastLocation_;
  Point sum;
  for (const auto& t : touches_) {
    Point p = t->locationInView(view);
    sum.x += p.x;
    sum.y += p.y;
  }
  // Touches at (10, 20) and (30, 40) give (20, 30).
  double n = static_cast<double>(touches_.size());
  return {sum.x / n, sum.y / n};
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const std::shared_ptr<View>& view) const {
  if (index >= touches_.size()) return locationInView(view);
  return touches_[index]->locationInView(view);
}

// --- Delivery -------------------------------------------------------------------

bool GestureRecognizer::shouldReceiveTouch(Touch& touch) {
  if (!enabled_ || view_.expired()) return false;
  auto d = delegate();
  return !d || d->gestureRecognizer(*this, touch);
}

void GestureRecognizer::deliverTouchesBegan(const TouchSet& touches,
                                            const std::shared_ptr<Event>& event) {
  if (!enabled_ || isTerminal(state_)) return;
  auto keep = self();
  for (const auto& t : touches) {
    // A touch stored twice would weigh double in the centroid.
    if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
  }
  if (touches_.empty()) return;
  lastLocation_ = locationInView(nullptr);
  touchesBegan(touches, event);
}

TouchSet GestureRecognizer::tracked(const TouchSet& touches) const {
  TouchSet mine;
  for (const auto& t : touches)
    if (std::find(touches_.begin(), touches_.end(), t) != touches_.end()) mine.push_back(t);
  return mine;
}

void GestureRecognizer::deliverTouchesMoved(const TouchSet& touches,
                                            const std::shared_ptr<Event>& event) {
  TouchSet mine = tracked(touches);
  if (mine.empty() || !enabled_ || isTerminal(state_)) return;
  auto keep = self();
  lastLocation_ = locationInView(nullptr);
  touchesMoved(mine, event);
}

// The hook runs before untrack, so it still finds the lifted touches in touches_. A recogniser
// already in a terminal state skips the hook but still drops its touches, which is how it gets
// back to Possible after the last lift.
void GestureRecognizer::deliverTouchesEnded(const TouchSet& touches,
                                            const std::shared_ptr<Event>& event) {
  TouchSet mine = tracked(touches);
  if (mine.empty()) return;
  auto keep = self();
  if (enabled_ && !isTerminal(state_)) {
    lastLocation_ = locationInView(nullptr);
    touchesEnded(mine, event);
  }
  untrack(mine);
  finishIfDone();
}

void GestureRecognizer::deliverTouchesCancelled(const TouchSet& touches,
                                                const std::shared_ptr<Event>& event) {
  TouchSet mine = tracked(touches);
  if (mine.empty()) return;
  auto keep = self();
  if (enabled_ && !isTerminal(state_)) touchesCancelled(mine, event);
  untrack(mine);
  finishIfDone();
}

void GestureRecognizer::untrack(const TouchSet& touches) {
  std::erase_if(touches_, [&](const auto& t) {
    return std::find(touches.begin(), touches.end(), t) != touches.end();
  });
}

void GestureRecognizer::finishIfDone() {
  if (!touches_.empty() || isAwaitingMoreTouches()) return;
  // A reset here would erase the held recognition; requiredRecognizerFailed calls this method
  // again once it is settled.
  if (pending_ != GestureRecognizerState::Possible) return;  // waiting for a required failure
  if (state_ == GestureRecognizerState::Possible) {
    // Failing through setState, rather than only resetting, is what tells the dependents to go
    // ahead.
    setState(GestureRecognizerState::Failed);
  } else if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed) {
    setState(GestureRecognizerState::Cancelled);
  }
  reset();
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) {
  view_ = view;
  // Detaching sends no Cancelled action, even in mid-gesture, because reset() writes state_
  // directly.
  if (!view) reset();
}

void GestureRecognizer::touchesBegan(const TouchSet&, const std::shared_ptr<Event>&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const std::shared_ptr<Event>&) {}

void GestureRecognizer::touchesCancelled(const TouchSet&, const std::shared_ptr<Event>&) {
  if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
    setState(GestureRecognizerState::Cancelled);
  else if (state_ == GestureRecognizerState::Possible)
    setState(GestureRecognizerState::Failed);
}

void GestureRecognizer::reset() {
  // setState ignores Possible, so the fields are written directly and no action is sent.
  state_ = GestureRecognizerState::Possible;
  pending_ = GestureRecognizerState::Possible;
  for (auto& t : TouchSet(touches_)) t->removeGestureRecognizer(this);
  touches_.clear();
}

// --- States ---------------------------------------------------------------------

void GestureRecognizer::setState(GestureRecognizerState s) {
  using S = GestureRecognizerState;
  auto keep = self();
  S old = state_;
  bool inProgress = old == S::Began || old == S::Changed;
  switch (s) {
    case S::Possible:
      return;  // only reset() goes back
    case S::Began:
      if (old == S::Possible) enterRecognizedState(s);
      return;
    case S::Changed:
      if (!inProgress) return;
      state_ = s;
      sendActions();
      return;
    case S::Ended:
      if (old == S::Possible) {
        enterRecognizedState(s);
      } else if (inProgress) {
        state_ = s;
        sendActions();
      }
      return;
    case S::Cancelled:
      if (inProgress) {
        state_ = s;
        sendActions();
      } else if (old == S::Possible) {
        setState(S::Failed);
      }
      return;
    case S::Failed: {
      if (old != S::Possible) return;
      // state_ changes before the dependents are told, or isWaitingForRequiredFailure could still
      // see Possible and keep them held.
      state_ = s;
      pending_ = S::Possible;
      for (auto& weak : std::vector<std::weak_ptr<GestureRecognizer>>(dependents_)) {
        if (auto d = weak.lock()) d->requiredRecognizerFailed();
      }
      return;
    }
  }
}

// Expired entries are skipped, so a destroyed recogniser holds nobody up. A tap awaiting its next
// tap blocks with no finger down, through isAwaitingMoreTouches.
bool GestureRecognizer::isWaitingForRequiredFailure() const {
  for (const auto& weak : requiredToFail_) {
    auto r = weak.lock();
    // A required recogniser that saw none of these touches does not hold us up.
    if (r && r->enabled_ && r->state_ == GestureRecognizerState::Possible &&
        (!r->touches_.empty() || r->isAwaitingMoreTouches()))
      return true;
  }
  return false;
}

// One yes from either delegate is enough; a missing delegate counts as no.
bool GestureRecognizer::allowsSimultaneous(GestureRecognizer& other) {
  auto mine = delegate();
  if (mine && mine->gestureRecognizer(*this, other)) return true;
  auto theirs = other.delegate();
  return theirs && theirs->gestureRecognizer(other, *this);
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::peers() const {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  for (const auto& t : touches_) {
    for (const auto& r : t->gestureRecognizers()) {
      if (r.get() != this && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
  }
  return out;
}

bool GestureRecognizer::mayBegin() {
  if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
  auto own = view();
  for (const auto& t : touches_) {
    for (auto v = t->view(); v; v = v->superview()) {
      if (!v->gestureRecognizerShouldBegin(*this)) return false;
      // The break follows the question, so the recogniser's own view is asked too and the views
      // above it are not.
      if (v == own) break;
    }
  }
  return true;
}

// The order matters: waiting comes first, as a held recognition must not yet fail anybody, then
// the checks that can refuse, and last the effects on others.
void GestureRecognizer::enterRecognizedState(GestureRecognizerState s) {
  if (!enabled_) return;
  if (isWaitingForRequiredFailure()) {
    // state_ stays Possible while held, so the recogniser can still be failed by a rival or by its
    // own subclass.
    pending_ = s;
    return;
  }
  for (const auto& weak : requiredToFail_) {
    auto r = weak.lock();
    if (r && isActive(r->state_)) {
      setState(GestureRecognizerState::Failed);
      return;
    }
  }
  if (!mayBegin()) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  auto others = peers();
  for (auto& p : others) {
    if (isActive(p->state_) && !allowsSimultaneous(*p)) {
      setState(GestureRecognizerState::Failed);
      return;
    }
  }
  // Set before the rivals fail: a failing rival may release its own dependents, and these must see
  // this recogniser as active.
  state_ = s;
  // Cleared so that a rival's failure cannot start the held recognition a second time.
  pending_ = GestureRecognizerState::Possible;
  for (auto& p : others) {
    if (p->state_ != GestureRecognizerState::Possible || allowsSimultaneous(*p)) continue;
    p->setState(GestureRecognizerState::Failed);
    p->finishIfDone();  // resets it now if its own touches are already over
  }
  for (auto& weak : std::vector<std::weak_ptr<GestureRecognizer>>(dependents_)) {
    if (auto d = weak.lock()) d->requiredRecognizerRecognized();
  }
  if (cancelsTouchesInView_) cancelTouchesInViews();
  sendActions();
}

void GestureRecognizer::requiredRecognizerFailed() {
  // With two required recognisers still undecided, the first failure returns here and the second
  // releases the recognition.
  if (pending_ == GestureRecognizerState::Possible || isWaitingForRequiredFailure()) return;
  auto keep = self();
  GestureRecognizerState s = pending_;
  pending_ = GestureRecognizerState::Possible;
  enterRecognizedState(s);
  // The fingers may already be up: a held Ended has sent its action above and is reset here, while
  // a held Began gets Cancelled.
  finishIfDone();
}

void GestureRecognizer::requiredRecognizerRecognized() {
  if (state_ != GestureRecognizerState::Possible) return;
  auto keep = self();
  pending_ = GestureRecognizerState::Possible;
  setState(GestureRecognizerState::Failed);
  finishIfDone();
}

void GestureRecognizer::cancelTouchesInViews() {
  for (const auto& t : TouchSet(touches_)) {
    // With simultaneous recognisers the same touch can come by twice; the flag makes the view hear
    // of it once.
    if (t->isDeliveryCancelled()) continue;
    t->setDeliveryCancelled();
    auto v = t->view();
    // A touch that was not delivered to the view is only marked. The view gets a null event.
    if (v && t->isDeliveredToView()) v->touchesCancelled({t}, nullptr);
  }
}

void GestureRecognizer::sendActions() {
  auto keep = self();
  // The copy lets an action add or remove targets during the loop; one removed meanwhile is still
  // called this time.
  for (auto& target : std::vector<Target>(targets_)) target.action(*this);
}

}  // namespace ui
