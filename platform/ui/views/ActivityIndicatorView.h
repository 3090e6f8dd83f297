#pragma once

// ActivityIndicatorView: the spinning wheel. It only records whether it
// spins; with hidesWhenStopped (the default) it is hidden while stopped. The
// large style is 37 points square, the others 20. Owned by its superview;
// main thread only.

#include "platform/ui/views/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
 public:
  static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style);
  void initWithFrame(const Rect& frame) override;
  virtual void initWithActivityIndicatorStyle(ActivityIndicatorViewStyle style);
  std::string className() const override { return "ActivityIndicatorView"; }

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
  const Color& color() const { return color_; }
  void setColor(const Color& color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  std::string descriptionDetails() const override { return animating_ ? " animating" : ""; }

 private:
  static Color defaultColor(ActivityIndicatorViewStyle style);

  ActivityIndicatorViewStyle style_ = ActivityIndicatorViewStyle::White;
  Color color_ = Color::whiteColor();
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
