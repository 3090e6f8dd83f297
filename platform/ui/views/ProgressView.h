/*
 * Holds the bar's state: a fraction, a style, and a tint and an optional image for each of its two
 * layers. Sizing goes through the overrides of setFrame and sizeThatFits, which both answer with
 * the same constant height, and drawing reads the stored fields without changing them.
 */
#pragma once

// ProgressView: a bar filled to `progress` (0..1, clamped). The default style
// is kHeight points high whatever frame it gets. Owned by its superview; main
// thread only.

#include <memory>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/View.h"

namespace ui {

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
 public:
  static constexpr double kHeight = 9;

  static std::shared_ptr<ProgressView> create(ProgressViewStyle style);
  void initWithFrame(const Rect& frame) override;
  virtual void initWithProgressViewStyle(ProgressViewStyle style);
  std::string className() const override { return "ProgressView"; }

  ProgressViewStyle progressViewStyle() const { return style_; }
  void setProgressViewStyle(ProgressViewStyle style) { style_ = style; }
  double progress() const { return progress_; }
  // Shorthand for the two-argument form, so both share one clamp and one redraw request.
  void setProgress(double progress) { setProgress(progress, false); }
  void setProgress(double progress, bool animated);
  const Color& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const Color& color) { progressTint_ = color; }
  const Color& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const Color& color) { trackTint_ = color; }
  const std::shared_ptr<Image>& progressImage() const { return progressImage_; }
  void setProgressImage(const std::shared_ptr<Image>& image) { progressImage_ = image; }
  const std::shared_ptr<Image>& trackImage() const { return trackImage_; }
  void setTrackImage(const std::shared_ptr<Image>& image) { trackImage_ = image; }

  void setFrame(const Rect& frame) override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  std::string descriptionDetails() const override;

 private:
  ProgressViewStyle style_ = ProgressViewStyle::Default;
  // Written only by setProgress, which keeps it within 0..1; drawing relies on that to keep the
  // filled part inside the bounds.
  double progress_ = 0;
  // Each tint is used only while the image of the same layer is null.
  Color progressTint_ = Color::rgb255(0, 122, 255);
  Color trackTint_ = Color::rgb255(183, 183, 183);
  // Shared with whoever set it; null returns the layer to its tint.
  std::shared_ptr<Image> progressImage_;
  std::shared_ptr<Image> trackImage_;
};

}  // namespace ui
