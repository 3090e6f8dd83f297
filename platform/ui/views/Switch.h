#pragma once

// Switch: an on/off control. A user's tap flips it and sends ValueChanged;
// setting it from code (setOn) sends nothing. Its size is fixed at kSize
// whatever frame it is given, as on the platform: 51 x 31 points, the size
// of the system version the platform stands for (7 and later). Owned by its
// superview; main thread only.

#include "platform/ui/views/Control.h"

namespace ui {

class Switch : public Control {
 public:
  static constexpr Size kSize{51, 31};

  static std::shared_ptr<Switch> create(const Rect& frame = {}) { return make<Switch>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "Switch"; }

  bool isOn() const { return on_; }
  void setOn(bool on) { setOn(on, false); }
  void setOn(bool on, bool animated);
  const Color& onTintColor() const { return onTintColor_; }
  void setOnTintColor(const Color& color);

  void setFrame(const Rect& frame) override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                            const std::shared_ptr<Event>& event) override;
  std::string descriptionDetails() const override { return on_ ? " on" : " off"; }

 private:
  bool on_ = false;
  Color onTintColor_ = Color::rgb255(75, 216, 99);
};

}  // namespace ui
