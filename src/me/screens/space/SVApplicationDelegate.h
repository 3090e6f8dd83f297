#pragma once

// SVApplicationDelegate: how the personal space's cells call their screen:
// the calling view and a datum (the touched button, the comment answered, or
// a new height as a double). Held weakly by the cells.

#include <any>

namespace ui {
class View;
}

class SVApplicationDelegate {
 public:
  virtual ~SVApplicationDelegate() = default;
  virtual void SVViewController(ui::View& caller, const std::any& datum) = 0;
};
