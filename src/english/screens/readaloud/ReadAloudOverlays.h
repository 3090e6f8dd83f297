#pragma once

// ReadAloudOverlays: the two overlays of the read-aloud practice screens:
// the waiting overlay over a whole screen while recordings go up and the
// work is submitted (it takes every touch; a 150 x 80 dark panel with a
// turning indicator and a line of text), and the short dark notice in the
// middle of a screen ("请按文本朗读"). The caller adds and removes them.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

class ReadAloudOverlays {
 public:
  static std::shared_ptr<ui::View> waitingView(const ui::Rect& bounds, const std::string& text);
  static std::shared_ptr<ui::View> notice(const ui::Rect& bounds, const std::string& text);
};
