#pragma once

// friendZoneNavigationOf: the navigation controller a friend-zone view opens
// further pages on: that of the nearest screen up the view's responder chain
// (so pages opened inside a presented detail stay inside it). Null when the
// view is on no screen. Main thread only.

#include <memory>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/View.h"

inline std::shared_ptr<ui::NavigationController> friendZoneNavigationOf(const ui::View& view) {
  for (auto responder = view.nextResponder(); responder; responder = responder->nextResponder()) {
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(responder)) {
      if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) return navigation;
      return controller->navigationController();
    }
  }
  return nullptr;
}
