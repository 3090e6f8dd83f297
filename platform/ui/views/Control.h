#pragma once

// Control: a view that turns touches into events and sends them to its
// target-actions: touch down (and down-repeat for a second quick tap), drags
// inside and outside with enter and exit, touch up inside or outside, cancel,
// value changed and the editing events of text fields. A drag counts as inside
// within kTouchSlop points around the bounds, as on the platform.
//
// Actions are std::function called with the control, in the order they were
// added; a target pointer is only a key to remove them by (actions that may
// outlive their target capture a weak pointer). The control is created like
// any view (View::make<Control>(frame)); owned by its superview; main thread
// only. A disabled control sends nothing and tap() answers false.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {

using ControlEvents = unsigned;
inline constexpr ControlEvents ControlEventTouchDown = 1 << 0;
inline constexpr ControlEvents ControlEventTouchDownRepeat = 1 << 1;
inline constexpr ControlEvents ControlEventTouchDragInside = 1 << 2;
inline constexpr ControlEvents ControlEventTouchDragOutside = 1 << 3;
inline constexpr ControlEvents ControlEventTouchDragEnter = 1 << 4;
inline constexpr ControlEvents ControlEventTouchDragExit = 1 << 5;
inline constexpr ControlEvents ControlEventTouchUpInside = 1 << 6;
inline constexpr ControlEvents ControlEventTouchUpOutside = 1 << 7;
inline constexpr ControlEvents ControlEventTouchCancel = 1 << 8;
inline constexpr ControlEvents ControlEventValueChanged = 1 << 12;
inline constexpr ControlEvents ControlEventEditingDidBegin = 1 << 16;
inline constexpr ControlEvents ControlEventEditingChanged = 1 << 17;
inline constexpr ControlEvents ControlEventEditingDidEnd = 1 << 18;
inline constexpr ControlEvents ControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr ControlEvents ControlEventAllTouchEvents = 0x00000FFF;
inline constexpr ControlEvents ControlEventAllEditingEvents = 0x000F0000;
inline constexpr ControlEvents ControlEventAllEvents = 0xFFFFFFFF;

using ControlState = unsigned;
inline constexpr ControlState ControlStateNormal = 0;
inline constexpr ControlState ControlStateHighlighted = 1 << 0;
inline constexpr ControlState ControlStateDisabled = 1 << 1;
inline constexpr ControlState ControlStateSelected = 1 << 2;

// Values a control keeps per state (titles, images), falling back to the
// normal state's where a state has none of its own.
template <typename T>
class StateValues {
 public:
  void set(ControlState state, T value) { values_[state] = std::move(value); }
  // Exactly what was set for `state`.
  std::optional<T> exact(ControlState state) const {
    auto it = values_.find(state);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  // The value for `state`, else the normal state's, else nullptr.
  const T* resolve(ControlState state) const {
    auto it = values_.find(state);
    if (it == values_.end()) it = values_.find(ControlStateNormal);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  std::map<ControlState, T> values_;
};

enum class ControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  // How far around its bounds a dragging finger still counts as inside.
  static constexpr double kTouchSlop = 70;

  std::string className() const override { return "Control"; }

  void addTarget(const void* target, Action action, ControlEvents events);
  // Removes `target`'s actions for any of `events`; a null target removes
  // every target's.
  void removeTarget(const void* target, ControlEvents events = ControlEventAllEvents);
  // The events that have at least one action.
  ControlEvents allControlEvents() const;
  // How many actions are registered for any of `events`.
  std::size_t numberOfActions(ControlEvents events) const;
  void sendActionsForControlEvents(ControlEvents events);
  // The event being handled while an action runs (nullptr for tap() and
  // programmatic sends).
  const std::shared_ptr<Event>& currentEvent() const { return currentEvent_; }

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  ControlState state() const;
  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
  ControlContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment a);
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  // A tap as a user makes it: touch down, then touch up inside, with the
  // tracking hooks between. False (and nothing sent) when the control is
  // disabled, not interactive, or hidden or transparent itself or through an
  // ancestor.
  bool tap();
  // Whether a user could touch it: enabled, interactive and visible.
  bool isTappable() const;

  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

 protected:
  // Tracking hooks; `touch` is nullptr during tap(). beginTracking answers
  // whether to go on tracking.
  virtual bool beginTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                      const std::shared_ptr<Event>& event);
  virtual bool continueTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                         const std::shared_ptr<Event>& event);
  virtual void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                    const std::shared_ptr<Event>& event);
  virtual void cancelTrackingWithEvent(const std::shared_ptr<Event>& event);
  // Called whenever enabled, selected or highlighted changed.
  virtual void stateDidChange() {}
  // Controls that own a single tap (buttons, switches, segments, page dots)
  // keep their ancestors' single-tap recognisers from taking it.
  void setRefusesAncestorTaps(bool refuses) { refusesAncestorTaps_ = refuses; }
  void sendActions(ControlEvents events, const std::shared_ptr<Event>& event);

 private:
  struct Entry {
    const void* target;
    Action action;
    ControlEvents events;
  };

  bool isInsideForTracking(const std::shared_ptr<Touch>& touch) const;

  std::vector<Entry> entries_;
  std::shared_ptr<Event> currentEvent_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  bool refusesAncestorTaps_ = false;
  ControlContentHorizontalAlignment horizontal_ = ControlContentHorizontalAlignment::Center;
  ControlContentVerticalAlignment vertical_ = ControlContentVerticalAlignment::Center;
};

}  // namespace ui
