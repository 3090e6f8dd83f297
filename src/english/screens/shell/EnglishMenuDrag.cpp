/*
 * Turns the successive states of one pan into sideways moves of a screen. The start point is
 * stored when the drag begins and the last point at each change; the end hands both to the
 * caller's rule, then animates to whichever edge the rule names. One object therefore has to
 * receive the whole drag.
 */
#include "english/screens/shell/EnglishMenuDrag.h"

#include <algorithm>

#include "english/screens/shell/EnglishContainerSupport.h"

std::optional<bool> EnglishMenuDrag::follow(ui::PanGestureRecognizer& pan, const std::shared_ptr<ui::View>& screenView,
                                            const EndsOpen& endsOpen) {
  switch (pan.state()) {
    case ui::GestureRecognizerState::Began:
      startLocation_ = pan.locationInView(screenView);
      return std::nullopt;
    case ui::GestureRecognizerState::Changed: {
      lastLocation_ = pan.locationInView(screenView);
      const double x = screenView->frame().origin.x;
      if (x > kOpenX || x < 0) return std::nullopt;
      // The view moves with the finger, so the point in it stays put: the
      // distance from where the drag began is how far it moved this turn.
      const double width = screenView->frame().size.width;
      // Clamping the centre keeps x within 0 to 250. For a screen 320 wide, the centre stays
      // within 160 to 410: closed at 160, a finger 30 points right of its start gives 190, so x is
      // 30.
      const double centerX =
          std::clamp(screenView->center().x + (lastLocation_.x - startLocation_.x), width / 2, width / 2 + kOpenX);
      ui::View::performWithoutAnimation([&] { screenView->setCenter({centerX, screenView->center().y}); });
      return std::nullopt;
    }
    case ui::GestureRecognizerState::Ended:
    case ui::GestureRecognizerState::Cancelled: {
      const bool open = endsOpen(startLocation_.x, lastLocation_.x, pan.velocityInView(screenView).x,
                                 screenView->frame().origin.x);
      ui::View::animateWithDuration(0.25, [&] { englishPlaceX(*screenView, open ? kOpenX : 0); });
      return open;
    }
    default:
      return std::nullopt;
  }
}
