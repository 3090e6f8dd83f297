#pragma once

// Layer: the drawing properties a view keeps beside its geometry: corner
// radius, border, masking and shadow. Owned by its view (View::layer()); a plain
// value holder, main thread only like its view. Setters clamp nonsense (a
// negative radius or width becomes 0, opacity is kept within 0..1).

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"

namespace ui {

class Layer {
 public:
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  const Color& borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color) { borderColor_ = color; }
  // Clips the sublayers (the view's subviews) to the rounded bounds; the
  // view's clipsToBounds is this flag.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

  const Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color) { shadowColor_ = color; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset) { shadowOffset_ = offset; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);

 private:
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  bool masksToBounds_ = false;
  Color shadowColor_ = Color::black();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
};

}  // namespace ui
