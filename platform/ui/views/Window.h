#pragma once

// Window: the root of a tree of views that is "on screen". The key window is
// where screens put panels that cover the whole screen; keyWindow() answers it.
// A window made key and visible is kept alive by the application (as the
// platform does) until another becomes key or the process state is reset.
//
// The root view controller belongs to the controller layer, which is built on
// this one: the window only keeps it and tells the controller layer through
// the root-controller hook, which installs the controller's view (that layer
// sets the hook once, before its first controller is made).
//
// Made with Window::create(frame) (or View::make<Window>); main thread only.

#include <functional>
#include <memory>

#include "platform/ui/views/View.h"

namespace ui {

class ViewController;

class Window : public View {
 public:
  using RootViewControllerHook =
      std::function<void(Window& window, const std::shared_ptr<ViewController>& previous,
                         const std::shared_ptr<ViewController>& current)>;

  // A window over the whole main screen when `frame` is empty.
  static std::shared_ptr<Window> create(const Rect& frame = {});
  std::string className() const override { return "Window"; }

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // The key window, or nullptr.
  static std::shared_ptr<Window> keyWindow();

  std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
  void setRootViewController(const std::shared_ptr<ViewController>& controller);
  static void setRootViewControllerHook(RootViewControllerHook hook);

  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }

 private:
  std::shared_ptr<ViewController> rootViewController_;
  double windowLevel_ = 0;
};

}  // namespace ui
