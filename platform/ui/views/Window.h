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
// Modal views (alerts, action sheets, the edit menu) go on top of the window
// through addModalView and stay above views added later until they leave.
//
// Made with Window::create(frame) (or View::make<Window>); main thread only.

#include <functional>
#include <memory>
#include <vector>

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
  // The window of `view`, else the key window; nullptr when there is neither.
  static std::shared_ptr<Window> windowFor(const std::shared_ptr<View>& view);

  // Adds `view` on top and keeps it above the views added after it (newer
  // modal views go above older ones).
  void addModalView(const std::shared_ptr<View>& view);

  std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
  void setRootViewController(const std::shared_ptr<ViewController>& controller);
  static void setRootViewControllerHook(RootViewControllerHook hook);

  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }

 protected:
  void didAddSubview(const std::shared_ptr<View>& subview) override;

 private:
  std::vector<std::weak_ptr<View>> modalViews_;  // oldest first
  std::shared_ptr<ViewController> rootViewController_;
  double windowLevel_ = 0;
};

}  // namespace ui
