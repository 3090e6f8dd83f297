#pragma once

// SVDrawNode: one 20 ms pen sample while the finger is on the board; the base
// of the pen-up (SVBlankNode) and eraser (SVEraseNode) samples, which differ
// only in their creation values.

#include <cstdint>

#include "drawing/board/SVBaseNode.h"
#include <string>

class SVDrawNode : public SVBaseNode {
 public:
  // A point of two 32-bit floats in board pixels.
  struct Location {
    float x = 0;
    float y = 0;
  };

  SVDrawNode() = default;

  std::uint8_t btnDown() const { return btnDown_; }
  void setBtnDown(std::uint8_t down) { btnDown_ = down; }
  // Pen colour index 0 to 7.
  std::uint8_t color() const { return color_; }
  void setColor(std::uint8_t color) { color_ = color; }
  // 1 pen, 0 eraser.
  std::uint8_t style() const { return style_; }
  void setStyle(std::uint8_t style) { style_ = style; }
  // The pen width index 0 to 3, held as a float.
  float width() const { return width_; }
  void setWidth(float width) { width_ = width; }
  Location location() const { return location_; }
  void setLocation(Location location) { location_ = location; }

  // "(btnDown,color,width,style,x,y)", the floats truncated toward zero.
  std::string toString() const override;

 protected:
  SVDrawNode(std::uint8_t btnDown, std::uint8_t style) : btnDown_(btnDown), style_(style) {}

 private:
  std::uint8_t btnDown_ = 1;
  std::uint8_t color_ = 1;
  std::uint8_t style_ = 1;
  float width_ = 1.0F;
  Location location_;
};
