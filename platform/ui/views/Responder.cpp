/*
 * Keeps one process-wide weak reference to the responder that has focus and moves it between
 * responders. Gaining focus first makes the previous holder resign, then stores the new one, then
 * calls its hook and shows the keyboard if it is wanted. All ways of giving focus up end in
 * resign(). Touches and edit actions travel separately, along the nextResponder() chain.
 */
#include "platform/ui/views/Responder.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

std::weak_ptr<Responder>& Responder::current() {
  struct State {
    // Weak, so focus does not keep a responder alive; once it dies, lock() gives nullptr and
    // nobody has focus.
    std::weak_ptr<Responder> first;
    rt::ResetHook hook{[this] { first.reset(); }};
  };
  auto& state = rt::untilExit<State>();
  state.hook.arm();
  return state.first;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() { return current().lock(); }

namespace {
void (*gResignListener)(const Responder&) = nullptr;
}  // namespace

void Responder::setResignListener(void (*listener)(const Responder&)) { gResignListener = listener; }

bool Responder::isFirstResponder() const {
  auto first = current().lock();
  return first && first.get() == this;
}

bool Responder::becomeFirstResponder() {
  rt::mainQueue()->assertCurrent("Responder::becomeFirstResponder");
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto self = sharedAs<Responder>();
  // Without an owning shared_ptr there is nothing to store as a weak reference, so focus is
  // refused before the previous holder is disturbed.
  if (!self) return false;
  if (auto previous = current().lock()) {
    // Focus moving between two typing responders keeps the keyboard up.
    if (!previous->canResignFirstResponder()) return false;
    previous->resign(wantsKeyboard());
  } else if (Keyboard::shared().isVisible()) {
    Keyboard::shared().hide();  // its owner died without resigning
  }
  // Stored before the hook runs, so isFirstResponder() is already true inside
  // didBecomeFirstResponder(). That hook may move focus again, hence the second check before the
  // keyboard is shown.
  current() = self;
  didBecomeFirstResponder();
  // show() only changes the frame of a keyboard that is up already.
  if (wantsKeyboard() && isFirstResponder()) Keyboard::shared().show();
  return true;
}

bool Responder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  return resign(false);
}

bool Responder::resignFirstResponderForced() {
  if (!isFirstResponder()) return true;
  return resign(false);
}

bool Responder::resign(bool keyboardStays) {
  // Holds a reference to this object until the end, as the hook or the listener may drop the last
  // other one.
  auto keep = sharedAs<Responder>();
  current().reset();
  didResignFirstResponder();
  if (gResignListener) gResignListener(*this);
  // Skipped if the hook or the listener has already given focus to another responder, whose
  // keyboard would otherwise be hidden.
  if (wantsKeyboard() && !keyboardStays && !currentFirstResponder()) Keyboard::shared().hide();
  return true;
}

void Responder::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::canPerformAction(const std::string&, const std::shared_ptr<rt::Object>&) const {
  return false;
}

void Responder::performAction(const std::string&, const std::shared_ptr<rt::Object>&) {}

std::shared_ptr<Responder> Responder::targetForAction(const std::string& action,
                                                      const std::shared_ptr<rt::Object>& sender) {
  // The search starts with this responder itself and ends at the first that accepts, or with
  // nullptr when the chain runs out.
  auto r = sharedAs<Responder>();
  while (r) {
    if (r->canPerformAction(action, sender)) return r;
    r = r->nextResponder();
  }
  return nullptr;
}

}  // namespace ui
