#pragma once

// SVKECSmyCircle: the module's progress ring, laid over a play or record
// button: a full background circle and, from the top clockwise, an arc of
// `progress` (0 to 1) of the circle. Transparent and touch-free, so the button
// under it keeps working. Setting the progress does not redraw by itself.
// Made with ui::View::make<SVKECSmyCircle>(frame); main thread only.

#include <optional>
#include <string>

#include "platform/ui/style/Color.h"
#include "platform/ui/views/View.h"

class SVKECSmyCircle : public ui::View {
 public:
  std::string className() const override { return "SVKECSmyCircle"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::optional<ui::Color>& backColor() const { return backColor_; }
  void setBackColor(ui::Color color) { backColor_ = color; }
  const ui::Color& progressColor() const { return progressColor_; }
  void setProgressColor(ui::Color color) { progressColor_ = color; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  double progress() const { return progress_; }
  void setProgress(double progress) { progress_ = progress; }

  // The arc's end angle (radians, clockwise from the x axis) for the progress.
  double endAngle() const;

 protected:
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  std::optional<ui::Color> backColor_;
  ui::Color progressColor_ = ui::Color::rgb255(170, 220, 90);
  double lineWidth_ = 5;
  double progress_ = 0;
};
