#pragma once

// The module's side-menu drag, shared by the screens the menu slides from
// under: while the finger moves, the screen follows it between closed (x 0)
// and open (x kOpenX); when the finger lifts, the screen settles where the
// caller's rule says and the caller hears which. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/views/View.h"

class EnglishMenuDrag {
 public:
  static constexpr double kOpenX = 250;

  // Whether a drag that began at startX, was last seen at lastX and lifted
  // at velocityX with the screen at x ends open.
  using EndsOpen = std::function<bool(double startX, double lastX, double velocityX, double x)>;

  // Follows one state of the pan; the settled state (true: open) when the
  // pan ended or was cancelled, nothing while it goes on.
  std::optional<bool> follow(ui::PanGestureRecognizer& pan, const std::shared_ptr<ui::View>& screenView,
                             const EndsOpen& endsOpen);

 private:
  ui::Point startLocation_;
  ui::Point lastLocation_;
};
