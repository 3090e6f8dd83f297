#pragma once

// Slider: a value between minimumValue and maximumValue set by dragging a
// thumb along a track. A drag sends ValueChanged as the value moves (only when
// it lifts if not continuous); setValue from code sends nothing and clamps.
// The track runs the bounds' width less half a thumb at each end. Thumb and
// track images are kept per control state. Owned by its superview; main
// thread only.

#include <memory>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Control.h"

namespace ui {

class Slider : public Control {
 public:
  static constexpr double kThumbSize = 23;
  static constexpr double kHeight = 23;

  static std::shared_ptr<Slider> create(const Rect& frame = {}) { return make<Slider>(frame); }
  std::string className() const override { return "Slider"; }

  double value() const { return value_; }
  void setValue(double value) { setValue(value, false); }
  void setValue(double value, bool animated);
  double minimumValue() const { return minimum_; }
  void setMinimumValue(double value);
  double maximumValue() const { return maximum_; }
  void setMaximumValue(double value);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  void setThumbImage(const std::shared_ptr<Image>& image, ControlState state);
  std::shared_ptr<Image> thumbImageForState(ControlState state) const;
  void setMinimumTrackImage(const std::shared_ptr<Image>& image, ControlState state);
  std::shared_ptr<Image> minimumTrackImageForState(ControlState state) const;
  void setMaximumTrackImage(const std::shared_ptr<Image>& image, ControlState state);
  std::shared_ptr<Image> maximumTrackImageForState(ControlState state) const;
  std::shared_ptr<Image> currentThumbImage() const;
  const Color& minimumTrackTintColor() const { return minimumTint_; }
  void setMinimumTrackTintColor(const Color& color) { minimumTint_ = color; }
  const Color& maximumTrackTintColor() const { return maximumTint_; }
  void setMaximumTrackTintColor(const Color& color) { maximumTint_ = color; }

  // The track and the thumb for `bounds` (the thumb at `value`).
  Rect trackRectForBounds(const Rect& bounds) const;
  Rect thumbRectForBounds(const Rect& bounds, double value) const;
  // A user's drag to `value`: moves there and sends ValueChanged. False when
  // the slider cannot be touched.
  bool slideTo(double value);

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  bool beginTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                              const std::shared_ptr<Event>& event) override;
  bool continueTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                 const std::shared_ptr<Event>& event) override;
  void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                            const std::shared_ptr<Event>& event) override;
  std::string descriptionDetails() const override;

 private:
  double clamp(double value) const;
  void trackTo(const std::shared_ptr<Touch>& touch, const std::shared_ptr<Event>& event);
  // The image for the current state (or the normal state's).
  std::shared_ptr<Image> resolved(const StateValues<std::shared_ptr<Image>>& images) const;

  double value_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  bool continuous_ = true;
  bool changedWhileTracking_ = false;
  StateValues<std::shared_ptr<Image>> thumbImages_;
  StateValues<std::shared_ptr<Image>> minimumTrackImages_;
  StateValues<std::shared_ptr<Image>> maximumTrackImages_;
  Color minimumTint_ = Color::rgb255(0, 122, 255);
  Color maximumTint_ = Color::rgb255(183, 183, 183);
};

}  // namespace ui
