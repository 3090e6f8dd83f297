#pragma once

// BasicDraw: the base of a stroke record; the start of the segment in the
// board's bitmap coordinates. A plain value, made and dropped per segment.

#include "platform/ui/geometry/Geometry.h"

class BasicDraw {
 public:
  virtual ~BasicDraw() = default;
  ui::Point pointPosition() const { return pointPosition_; }
  void setPointPosition(ui::Point position) { pointPosition_ = position; }

 private:
  ui::Point pointPosition_;
};
