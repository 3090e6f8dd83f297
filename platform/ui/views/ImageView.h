#pragma once

// ImageView: shows an image placed by the content mode, a highlighted image
// while highlighted, or a frame animation. The animation shows
// animationImages in turn over animationDuration seconds (by default 1/30 s
// a frame), repeating animationRepeatCount times (0: for ever); the frame
// shown is worked out from rt::Clock at the moment it is asked for, so the
// manual clock drives it in tests and no timer runs.
//
// Not interactive by default. Created with ImageView::create(image) (frame =
// the image's size) or View::make<ImageView>(frame); owned by its superview;
// main thread only.

#include <memory>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/View.h"

namespace ui {

class ImageView : public View {
 public:
  static std::shared_ptr<ImageView> create(const std::shared_ptr<Image>& image);
  static std::shared_ptr<ImageView> create(const std::shared_ptr<Image>& image,
                                           const std::shared_ptr<Image>& highlightedImage);
  void initWithFrame(const Rect& frame) override;
  // Frame of the image's size at the origin.
  virtual void initWithImage(const std::shared_ptr<Image>& image);
  std::string className() const override { return "ImageView"; }

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(const std::shared_ptr<Image>& image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const std::shared_ptr<Image>& image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
  const std::vector<std::shared_ptr<Image>>& highlightedAnimationImages() const {
    return highlightedAnimationImages_;
  }
  void setHighlightedAnimationImages(std::vector<std::shared_ptr<Image>> images);
  // Seconds for one pass through the frames; 0 means 1/30 s a frame.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds < 0 ? 0 : seconds; }
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = count < 0 ? 0 : count; }
  void startAnimating();
  void stopAnimating();
  // False once the repeats have run out.
  bool isAnimating() const;
  // The animation frame showing now, or -1 when not animating.
  int currentAnimationFrame() const;
  // What is drawn now: the animation frame, else the (highlighted) image.
  std::shared_ptr<Image> displayedImage() const;

  // The image's size (or the current size without an image).
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  std::string descriptionDetails() const override;

 private:
  const std::vector<std::shared_ptr<Image>>& activeFrames() const;
  double passDuration() const;

  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<Image>> animationImages_;
  std::vector<std::shared_ptr<Image>> highlightedAnimationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  bool animating_ = false;
  rt::Clock::TimePoint animationStart_{};
};

}  // namespace ui
