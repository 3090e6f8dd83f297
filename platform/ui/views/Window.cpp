/*
 * Holds one key window and one root-controller hook for the whole process, and keeps modal views
 * on top in each window. The shared part is reached through state(), which arms the reset hook
 * before handing the state out. addModalView records a view first and adds it second, and
 * didAddSubview relies on that order.
 */
#include "platform/ui/views/Window.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/ui/views/Screen.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {
namespace {

struct WindowState {
  std::shared_ptr<Window> key;
  Window::RootViewControllerHook rootHook;
  rt::ResetHook hook{[this] { key.reset(); }};
};

WindowState& state() {
  auto& s = rt::untilExit<WindowState>();
  s.hook.arm();
  return s;
}

}  // namespace

std::shared_ptr<Window> Window::create(const Rect& frame) {
  return make<Window>(frame.isEmpty() ? Screen::mainScreen().bounds() : frame);
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  state().key = sharedAs<Window>();
}

bool Window::isKeyWindow() const { return state().key.get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return state().key; }

std::shared_ptr<Window> Window::windowFor(const std::shared_ptr<View>& view) {
  if (view) {
    if (auto window = view->window()) return window;
  }
  return keyWindow();
}

void Window::addModalView(const std::shared_ptr<View>& view) {
  if (!view) return;
  // Drops entries whose view is gone or has left this window, and the view itself, so adding A
  // again to [A, B] gives [B, A].
  std::erase_if(modalViews_, [&](const std::weak_ptr<View>& m) {
    auto live = m.lock();
    return !live || live == view || live->superview().get() != this;
  });
  // Without this entry in place, didAddSubview would take the view for an ordinary one and raise
  // the older modal views over it.
  modalViews_.push_back(view);
  addSubview(view);
}

void Window::didAddSubview(const std::shared_ptr<View>& subview) {
  // A screen's view added later goes below the modal views still shown.
  for (const auto& weak : modalViews_)
    if (weak.lock() == subview) return;
  // Raising the oldest first keeps their order: for [A, B], A goes to the front, then B goes over
  // A.
  for (const auto& weak : modalViews_) {
    auto modal = weak.lock();
    if (modal && modal != subview && modal->superview().get() == this) bringSubviewToFront(modal);
  }
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
  if (controller == rootViewController_) return;
  // Keeps the old controller alive for the hook after the member has let go of it.
  auto previous = rootViewController_;
  rootViewController_ = controller;
  if (state().rootHook) state().rootHook(*this, previous, controller);
}

void Window::setRootViewControllerHook(RootViewControllerHook hook) {
  // Not part of the reset state: the controller layer installs it once.
  state().rootHook = std::move(hook);
}

}  // namespace ui
