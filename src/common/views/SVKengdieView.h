#pragma once

// SVKengdieView: a view that draws nothing of its own (its background and
// subviews still show). Main thread only.

#include "platform/ui/views/View.h"

class SVKengdieView : public ui::View {
 public:
  std::string className() const override { return "SVKengdieView"; }
  void drawContent(ui::GraphicsContext& context) const override;
};
