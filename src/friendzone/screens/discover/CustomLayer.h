#pragma once

// CustomLayer: a broken ring of four arcs, drawn in the square `ovalRect`
// (centre the ring's centre, half its width the radius) with `lineWidth`
// whole points in `colorLine`; nothing is filled. The arcs run clockwise on
// screen between the angles of arcs() (degrees from the x axis): four 70°
// arcs with 20° gaps centred on the diagonals. CustomLayer2 draws the same,
// CustomLayer3 four 60° arcs with 30° gaps. The rings of the friend zone's
// loading spinner. Main thread only.

#include <array>
#include <string>
#include <utility>

#include "platform/ui/views/View.h"

class CustomLayer : public ui::View {
 public:
  using Arcs = std::array<std::pair<double, double>, 4>;

  std::string className() const override { return "CustomLayer"; }

  ui::Rect ovalRect() const { return ovalRect_; }
  void setOvalRect(const ui::Rect& rect) { ovalRect_ = rect, setNeedsDisplay(); }
  int lineWidth() const { return lineWidth_; }
  void setLineWidth(int width) { lineWidth_ = width, setNeedsDisplay(); }
  const ui::Color& colorLine() const { return colorLine_; }
  void setColorLine(const ui::Color& color) { colorLine_ = color, setNeedsDisplay(); }

  virtual Arcs arcs() const { return {{{190, 260}, {280, 350}, {10, 80}, {100, 170}}}; }
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  ui::Rect ovalRect_;
  int lineWidth_ = 1;
  ui::Color colorLine_ = ui::Color::black();
};
