#pragma once

// Wiring of a screen's controls: a touch-up-inside action that
// calls a member of the screen only while the screen is alive (the control
// never keeps its screen). Main thread only.

#include <memory>

#include "platform/ui/views/Control.h"

template <typename T>
void onTouchUpInside(const std::shared_ptr<ui::Control>& control, const std::shared_ptr<T>& screen,
                     void (T::*action)()) {
  control->addTarget(screen.get(), [weak = std::weak_ptr<T>(screen), action](ui::Control&) {
    if (auto alive = weak.lock()) ((*alive).*action)();
  }, ui::ControlEventTouchUpInside);
}
