#pragma once

// SVUIViewController: the base of the application's screens. It owns the wait
// panel (`progress`) through which a screen shows that work is under way, and
// the self-hiding error panel, and sets the screen's navigation-bar title and
// back button.
//
// A screen shows at most one panel: a new one replaces the one shown at once.
// The screen ends a wait panel by hiding `progress` (progress()->hide(true));
// the panel's was-hidden callback removes it and clears `progress`. The error
// panel hides itself two seconds after it appears (on rt::Clock); a replaced
// panel that hides later leaves the panel shown in its place alone, so the
// panel of the request that failed last stays its full time.
//
// Made with ui::ViewController::make<T>(); owned by whoever shows it. Main
// thread only; nothing here fails.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/ProgressHUD.h"

class SVUIViewController : public ui::ViewController, public ui::ProgressHUDDelegate {
 public:
  // How long the error panel stays, in seconds.
  static constexpr double kErrorPanelSeconds = 2.0;

  ~SVUIViewController() override;
  std::string className() const override { return "SVUIViewController"; }

  // Layout rules of the bars, then markView (0, 64, 320, 396).
  void viewDidLoad() override;

  // The panel shown now; nullptr when none.
  const std::shared_ptr<ui::ProgressHUD>& progress() const { return progress_; }
  // Hides the panel shown now, if any.
  void hide(bool animated);
  // A view that is never put on screen; its frame gives the panel's area.
  const std::shared_ptr<ui::View>& markView() const { return markView_; }

  // The wait panel over the screen below the bars, on the key window (on this
  // screen's view while it has no window). `view` does not decide the place.
  std::shared_ptr<ui::ProgressHUD> showWaitingWithTitle(const std::string& title,
                                                        const std::shared_ptr<ui::View>& inView, bool animation);
  std::shared_ptr<ui::ProgressHUD> showWaitingWithTitle(const std::string& title, bool animation);
  // The wait panel inside `inView` at (0, 64, 320, 416), animated.
  std::shared_ptr<ui::ProgressHUD> showWaitingWithTitle(const std::string& title,
                                                        const std::shared_ptr<ui::View>& inView);
  // A text panel without spinner that hides itself after kErrorPanelSeconds.
  std::shared_ptr<ui::ProgressHUD> showErrorWithTitle(const std::string& title,
                                                      const std::shared_ptr<ui::View>& inView, bool animation);
  std::shared_ptr<ui::ProgressHUD> showErrorWithTitle(const std::string& title, bool animation);

  // The panel's was-hidden callback: drops `hud` when it is the current panel.
  void hudWasHidden(ui::ProgressHUD& hud) override;

  // Navigation-item helpers: the bar title, and a back button that calls
  // `action` on touch-up inside. No title gives the standard back image.
  // `action` must not hold this screen strongly (use the target form).
  void setBarTitle(const std::string& title);
  void setBarLeftTarget(std::function<void()> action, const std::optional<std::string>& title = std::nullopt);
  template <typename T>
  void setBarLeftTarget(const std::shared_ptr<T>& target, void (T::*action)(),
                        const std::optional<std::string>& title = std::nullopt) {
    setBarLeftTarget(std::function<void()>(rt::weakCallback(target, action)), title);
  }

 private:
  std::shared_ptr<ui::ProgressHUD> presentPanel(const std::string& title, const ui::Rect& frame,
                                                const std::shared_ptr<ui::View>& host, bool animated);

  std::shared_ptr<ui::ProgressHUD> progress_;
  std::shared_ptr<ui::View> markView_;
};
