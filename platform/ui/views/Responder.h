#pragma once

// Responder: the base of everything that takes part in event handling (views,
// and the controllers of the controller layer). It knows its next responder,
// can become the one first responder of the process, receives touches (passed
// on to the next responder unless overridden) and answers edit-menu actions.
//
// At most one responder is first responder at a time; becoming first responder
// asks the previous one to resign, and a refusal keeps it. A responder that
// wants the keyboard (text fields and views) makes the Keyboard post its
// notifications as it gains and loses first-responder status.
//
// Held by std::shared_ptr (it is an rt::Object, so it can be a notification's
// object). Main thread only. Failures are plain answers (false, nullptr).

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"

namespace ui {

class Touch;
class Event;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public rt::Object {
 public:
  std::string className() const override { return "Responder"; }

  // Where unhandled events go next: a view's controller or superview, ...
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  virtual bool canBecomeFirstResponder() { return false; }
  virtual bool canResignFirstResponder() { return true; }
  // True when this responder is first responder afterwards.
  virtual bool becomeFirstResponder();
  // True when this responder is not first responder afterwards.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // The first responder of the process, or nullptr.
  static std::shared_ptr<Responder> currentFirstResponder();
  // Told of each responder that has just given up the first responder (the
  // edit menu goes with the responder it shows for). One listener.
  static void setResignListener(void (*listener)(const Responder&));

  // Responders that type text answer true: their focus shows and hides the keyboard.
  virtual bool wantsKeyboard() const { return false; }

  // Touch handling; the defaults hand the touches to the next responder.
  virtual void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event);
  virtual void touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event);

  // Edit actions by selector name ("copy:", "paste:", "clickMenuItem1:").
  // The edit menu sends an action to the first responder of the chain that can
  // perform it.
  virtual bool canPerformAction(const std::string& action,
                                const std::shared_ptr<rt::Object>& sender) const;
  virtual void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender);
  // The first responder from this one along the chain that can perform the action.
  std::shared_ptr<Responder> targetForAction(const std::string& action,
                                             const std::shared_ptr<rt::Object>& sender);

  // This object as a T of its own class chain; nullptr before a shared_ptr owns it.
  template <typename T>
  std::shared_ptr<T> sharedAs() {
    return std::static_pointer_cast<T>(weak_from_this().lock());
  }
  template <typename T>
  std::shared_ptr<const T> sharedAs() const {
    return std::static_pointer_cast<const T>(weak_from_this().lock());
  }

 protected:
  // Called after the status changed, for subclasses (text fields begin and end
  // editing here).
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  // Resigns even when canResignFirstResponder() refuses (endEditing(true)).
  bool resignFirstResponderForced();

 private:
  // Resigns without touching the keyboard when `keyboardStays` (focus moves
  // to another responder that wants the keyboard).
  bool resign(bool keyboardStays);
  // The process-wide first responder, with a reset hook for tests.
  static std::weak_ptr<Responder>& current();
};

}  // namespace ui
