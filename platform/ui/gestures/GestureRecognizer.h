#pragma once

// GestureRecognizer: the base of the gesture recognisers. Attached to a view
// (View::addGestureRecognizer, which owns it; the recogniser holds the view
// weakly), it receives the touches that go down in that view or its subviews
// before the touched view does, moves through the platform's states and calls
// its target-actions on Began, Changed, Ended (Recognized) and Cancelled.
//
// Rules, as on the platform:
// - a touch reaches a recogniser only when the delegate's
//   gestureRecognizer(recogniser, touch) agrees (shouldReceiveTouch);
// - before it begins (or recognises a discrete gesture) the delegate's
//   gestureRecognizerShouldBegin and every view from the touched view up to the
//   recogniser's view (View::gestureRecognizerShouldBegin) must agree, or it
//   fails;
// - recognisers sharing a touch exclude each other unless one's delegate allows
//   simultaneous recognition (gestureRecognizer(recogniser, other));
// - a recogniser that must wait for another to fail
//   (requireGestureRecognizerToFail) holds its recognition until that one
//   fails, and fails when that one recognises;
// - when it recognises with cancelsTouchesInView, the touched views get
//   touchesCancelled and no more of those touches;
// - once all its touches have ended it goes back to Possible.
// Disabled recognisers receive nothing; disabling one in flight cancels it.
//
// Held by std::shared_ptr; targets are keys for removal, actions are
// std::function (capture weak pointers where the target may die first). The
// delegate is held weakly. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/views/Responder.h"

namespace ui {

class View;
class Touch;
class Event;
class GestureRecognizer;

enum class GestureRecognizerState {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

// Every operation is optional.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
  // shouldReceiveTouch
  virtual bool gestureRecognizer(GestureRecognizer& /*recognizer*/, Touch& /*touch*/) {
    return true;
  }
  // shouldRecognizeSimultaneouslyWithGestureRecognizer
  virtual bool gestureRecognizer(GestureRecognizer& /*recognizer*/, GestureRecognizer& /*other*/) {
    return false;
  }
};

class GestureRecognizer : public rt::Object {
 public:
  using Action = std::function<void(GestureRecognizer& recognizer)>;

  GestureRecognizer();
  ~GestureRecognizer() override;

  // Makes a T and calls initWithTarget.
  template <typename T = GestureRecognizer>
  static std::shared_ptr<T> make(const void* target = nullptr, Action action = {}) {
    auto recognizer = std::make_shared<T>();
    recognizer->initWithTarget(target, std::move(action));
    return recognizer;
  }
  virtual void initWithTarget(const void* target, Action action);
  std::string className() const override { return "GestureRecognizer"; }

  void addTarget(const void* target, Action action);
  // Removes the actions of `target`; nullptr removes all.
  void removeTarget(const void* target);

  GestureRecognizerState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
  bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
  void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) {
    delegate_ = delegate;
  }
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The centroid of the touches it tracks (or where they last were), in
  // `view`'s space (nullptr: the window).
  virtual Point locationInView(const std::shared_ptr<View>& view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }
  // The touches it tracks that are still down.
  const TouchSet& touches() const { return touches_; }
  Point locationOfTouch(std::size_t index, const std::shared_ptr<View>& view) const;

  // --- Delivery (the touch simulator and View) ---------------------------------
  // Whether the touch may reach this recogniser (enabled, delegate agrees).
  bool shouldReceiveTouch(Touch& touch);
  void deliverTouchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event);
  void deliverTouchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event);
  void deliverTouchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event);
  void deliverTouchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event);
  void attachToView(const std::shared_ptr<View>& view);

 protected:
  // Subclasses recognise here; the defaults do nothing.
  virtual void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event);
  // Back to Possible: subclasses clear their own state (and call the base).
  virtual void reset();
  // Moves to `state` under the rules above; may end in Failed instead.
  void setState(GestureRecognizerState state);
  // The touches it tracks that are still down.
  const TouchSet& trackedTouches() const { return touches_; }
  // True while waiting for more touches across sequences (a tap waiting for
  // its next tap): the recogniser is not reset when its touches end.
  virtual bool isAwaitingMoreTouches() const { return false; }
  // Once no touch is tracked (and nothing more is awaited): an undecided
  // recogniser fails, one in progress is cancelled, and it is reset.
  void finishIfDone();
  // This recogniser as a T of its class chain (empty before a shared_ptr owns it).
  template <typename T = GestureRecognizer>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(weak_from_this().lock());
  }

 private:
  struct Target {
    const void* key;
    Action action;
  };

  // Recognisers sharing a touch with this one.
  std::vector<std::shared_ptr<GestureRecognizer>> peers() const;
  bool allowsSimultaneous(GestureRecognizer& other);
  bool mayBegin();
  bool isWaitingForRequiredFailure() const;
  void enterRecognizedState(GestureRecognizerState state);
  void requiredRecognizerFailed();
  void requiredRecognizerRecognized();
  void cancelTouchesInViews();
  void sendActions();
  // The touches of `touches` that this recogniser tracks.
  TouchSet tracked(const TouchSet& touches) const;
  void untrack(const TouchSet& touches);

  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  bool delaysTouchesEnded_ = true;
  std::weak_ptr<View> view_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<Target> targets_;
  TouchSet touches_;
  Point lastLocation_;  // window space, kept after the touches are gone
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
  // A recognition held back until the required recognisers fail.
  GestureRecognizerState pending_ = GestureRecognizerState::Possible;
};

}  // namespace ui
