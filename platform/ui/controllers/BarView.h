#pragma once

// BarView: what navigation bars, toolbars and tab bars share: the bar style,
// translucency, the tint colour of the items, the bar tint colour and a
// background image, and how a bar paints itself: its bar tint colour (RGB
// 247,247,247 by default, black for the black styles), its background image
// over that, and a 0.5-point line of RGB 178,178,178 along the edge that
// faces the content (the bottom of a navigation bar, the top of the bars at
// the bottom of the screen). Owned like any view; main thread only.

#include <memory>

#include "platform/ui/views/View.h"

namespace ui {

class Image;

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

class BarView : public View {
 public:
  BarStyle barStyle() const { return barStyle_; }
  // The black translucent style also makes the bar translucent.
  void setBarStyle(BarStyle style);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  // The colour of the items' titles and images.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  const Color& barTintColor() const { return barTintColor_; }
  void setBarTintColor(const Color& color);
  const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(const std::shared_ptr<Image>& image);

  void drawContent(GraphicsContext& context) const override;

 protected:
  // Where the hairline goes; bars at the bottom of the screen set it on top.
  void setHairlineOnTop(bool onTop) { hairlineOnTop_ = onTop; }
  // The style or the tint changed: the bar restyles its item views.
  virtual void appearanceDidChange() {}

 private:
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  Color tintColor_ = Color::rgb255(0, 122, 255);
  Color barTintColor_ = Color::clear();
  std::shared_ptr<Image> backgroundImage_;
  bool hairlineOnTop_ = false;
};

}  // namespace ui
