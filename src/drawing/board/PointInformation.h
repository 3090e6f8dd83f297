#pragma once

// PointInformation: the stroke record the board makes for every segment it
// draws: the pen's width and colour indices turned into a width in points
// and a colour, and the draw type (1 paint, 0 erase). A plain value.

#include <cstdint>

#include "drawing/board/BasicDraw.h"
#include "platform/ui/style/Color.h"

class PointInformation : public BasicDraw {
 public:
  float poinWidth() const { return poinWidth_; }
  void setPoinWidth(float width) { poinWidth_ = width; }
  const ui::Color& pointColor() const { return pointColor_; }
  void setPointColor(const ui::Color& color) { pointColor_ = color; }
  std::int32_t drawType() const { return drawType_; }
  void setDrawType(std::int32_t type) { drawType_ = type; }

  // Width index 0..3 to 2, 5, 8 or 10 points; any other index to 2.
  void setSvPointWidth(std::int32_t index);
  // Colour index 0..7 to black, red, blue, white, green, orange, purple,
  // yellow; any other index to a fully transparent colour.
  void setSvColor(std::int32_t index);

 private:
  float poinWidth_ = 2.0F;
  ui::Color pointColor_ = ui::Color::rgb(1, 0, 0, 1);
  std::int32_t drawType_ = 1;
};
