/*
 * Chooses which image to show each time it is asked, from the highlight flag, the two frame lists
 * and the time since startAnimating. No frame counter is stored: isAnimating decides whether the
 * run is still on, currentAnimationFrame turns elapsed time into an index, and displayedImage
 * falls back to the still images. Drawing and the description both go through displayedImage, so
 * they follow the same choice.
 */
#include "platform/ui/views/ImageView.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(const std::shared_ptr<Image>& image) {
  auto view = std::make_shared<ImageView>();
  view->initWithImage(image);
  return view;
}

std::shared_ptr<ImageView> ImageView::create(const std::shared_ptr<Image>& image,
                                             const std::shared_ptr<Image>& highlightedImage) {
  auto view = create(image);
  view->setHighlightedImage(highlightedImage);
  return view;
}

void ImageView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void ImageView::initWithImage(const std::shared_ptr<Image>& image) {
  // The frame is set up first, from the image's size or zero without an image; initWithFrame also
  // turns interaction off.
  initWithFrame(Rect{PointZero, image ? image->size() : SizeZero});
  image_ = image;
}

void ImageView::setImage(const std::shared_ptr<Image>& image) {
  image_ = image;
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(const std::shared_ptr<Image>& image) {
  highlightedImage_ = image;
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) animating_ = false;
}

void ImageView::setHighlightedAnimationImages(std::vector<std::shared_ptr<Image>> images) {
  highlightedAnimationImages_ = std::move(images);
}

// A highlighted view without highlighted frames keeps running the normal ones. Frame count, pass
// length and index all come from this list, so they change together with the highlight.
const std::vector<std::shared_ptr<Image>>& ImageView::activeFrames() const {
  if (highlighted_ && !highlightedAnimationImages_.empty()) return highlightedAnimationImages_;
  return animationImages_;
}

// Without a set duration, 15 frames take 15 / 30 = 0.5 s.
double ImageView::passDuration() const {
  double frames = static_cast<double>(activeFrames().size());
  return animationDuration_ > 0 ? animationDuration_ : frames / 30.0;
}

void ImageView::startAnimating() {
  if (activeFrames().empty()) return;
  animating_ = true;
  // Calling this during a run starts again from the first frame, as elapsed time is measured from
  // here.
  animationStart_ = rt::Clock::shared().now();
}

void ImageView::stopAnimating() { animating_ = false; }

// animating_ stays true after the last repeat; the end is found by comparing times. Two repeats of
// a 0.5 s pass give true until 1.0 s have elapsed.
bool ImageView::isAnimating() const {
  if (!animating_ || activeFrames().empty()) return false;
  if (animationRepeatCount_ == 0) return true;
  double elapsed = std::chrono::duration<double>(rt::Clock::shared().now() - animationStart_).count();
  return elapsed < passDuration() * animationRepeatCount_;
}

int ImageView::currentAnimationFrame() const {
  if (!isAnimating()) return -1;
  const auto& frames = activeFrames();
  double pass = passDuration();
  if (pass <= 0) return 0;
  double elapsed = std::chrono::duration<double>(rt::Clock::shared().now() - animationStart_).count();
  double perFrame = pass / static_cast<double>(frames.size());
  // A small tolerance keeps exact frame boundaries on the new frame.
  auto index = static_cast<long>(std::floor(elapsed / perFrame + 1e-9));
  // Four frames over 2 s last 0.5 s each: at 1.5 s the index is 3, at 2.0 s it is 4 and wraps to
  // 0. The remainder also keeps the index inside the list for displayedImage.
  return static_cast<int>(index % static_cast<long>(frames.size()));
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  int frame = currentAnimationFrame();
  if (frame >= 0) return activeFrames()[static_cast<std::size_t>(frame)];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

// Measures the normal image even while a highlighted image or a frame is showing, so the fitted
// size does not change with them.
Size ImageView::sizeThatFits(Size size) const {
  return image_ ? image_->size() : View::sizeThatFits(size);
}

void ImageView::drawContent(GraphicsContext& context) const {
  auto shown = displayedImage();
  if (!shown) return;
  context.drawImage(*shown, rectForContentMode(contentMode(), shown->size(), bounds()));
}

std::string ImageView::descriptionDetails() const {
  std::ostringstream os;
  auto shown = displayedImage();
  if (shown) os << " image='" << shown->name() << "' " << shown->size();
  return os.str();
}

}  // namespace ui
