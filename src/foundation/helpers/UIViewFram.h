#pragma once

// UIViewFram: a view's frame read and set by its edges and parts. Each setter
// changes only what it names and keeps the rest of the frame (setRight and
// setBottom move the view). Values are points in the superview's coordinates.
// Main thread only, as views are.

#include "platform/ui/geometry/Geometry.h"

namespace ui {
class View;
}

class UIViewFram {
 public:
  static double left(const ui::View& view);
  // No caller: kept because the frame setters below are offered to every view.
  static void setLeft(ui::View& view, double value);
  static double top(const ui::View& view);
  static void setTop(ui::View& view, double value);
  static double right(const ui::View& view);
  static void setRight(ui::View& view, double value);
  static double bottom(const ui::View& view);
  static void setBottom(ui::View& view, double value);
  static double width(const ui::View& view);
  static void setWidth(ui::View& view, double value);
  static double height(const ui::View& view);
  static void setHeight(ui::View& view, double value);
  static ui::Point origin(const ui::View& view);
  static void setOrigin(ui::View& view, ui::Point value);
  static ui::Size size(const ui::View& view);
  static void setSize(ui::View& view, ui::Size value);
};
