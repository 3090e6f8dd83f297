/*
 * Decodes GIF files, caches the result and plays it by stepping a frame index. create takes the
 * decoded data from the cache or fills it, and sizes the view from it. startGif enters showFrame,
 * which asks for a redraw and schedules itself for the following frame; drawContent paints
 * whatever index is current. The decoded data is const and shared, so a view goes on playing after
 * the cache has dropped its entry.
 */
#include "common/coretext/SVFZGifView.h"

#include <chrono>
#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ImageCodec.h"

namespace {

constexpr const char* kAnimationKey = "gifAnimation";

// order_ runs from most to least recently used and index_ points into it. Both change under one
// lock and must hold the same urls.
class GifCache {
 public:
  std::shared_ptr<const SVFZGifViewParm> get(const std::string& url) {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(url);
    if (found == index_.end()) return nullptr;
    // splice moves the node without invalidating iterators, so index_ needs no update.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
  }
  void put(const std::string& url, std::shared_ptr<const SVFZGifViewParm> parm) {
    std::lock_guard lock(mutex_);
    if (const auto found = index_.find(url); found != index_.end()) {
      order_.erase(found->second);
      index_.erase(found);
    }
    order_.emplace_front(url, std::move(parm));
    index_[url] = order_.begin();
    while (order_.size() > SVFZGifView::kCacheSize) {
      // The key is read from the list node, so the index entry has to go before pop_back destroys
      // it.
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }

 private:
  std::mutex mutex_;
  std::list<std::pair<std::string, std::shared_ptr<const SVFZGifViewParm>>> order_;
  std::unordered_map<std::string, decltype(order_)::iterator> index_;
};

GifCache& gifCache() {
  static GifCache cache;
  return cache;
}

// A failed read or decode gives a parm with no frames and zero size, on which startGif returns at
// once.
SVFZGifViewParm decodeGifFile(const std::string& path) {
  SVFZGifViewParm parm;
  const auto bytes = rt::Files::readAll(path);
  if (!bytes.ok()) return parm;
  const auto image = ui::ImageCodec::decodeGif(*bytes);
  if (!image.ok()) return parm;
  const auto& decoded = *image;
  // A still image becomes its own single frame with delay 0; totalTime stays 0, so showFrame
  // schedules nothing.
  if (decoded->images().empty()) {
    parm.frames.push_back(decoded);
    parm.frameDelayTimes.push_back(0);
  } else {
    parm.frames = decoded->images();
    parm.frameDelayTimes = decoded->frameDelays();
  }
  for (double delay : parm.frameDelayTimes) parm.totalTime += delay;
  parm.width = decoded->pixelWidth();
  parm.height = decoded->pixelHeight();
  return parm;
}

}  // namespace

std::shared_ptr<const SVFZGifViewParm> SVFZGifView::cacheForUrl(const std::string& fileURL) {
  return gifCache().get(fileURL);
}

void SVFZGifView::setCache(std::shared_ptr<const SVFZGifViewParm> parm, const std::string& fileURL) {
  gifCache().put(fileURL, std::move(parm));
}

std::vector<std::shared_ptr<ui::Image>> SVFZGifView::framesInGif(const std::string& fileURL) {
  return decodeGifFile(fileURL).frames;
}

std::shared_ptr<SVFZGifView> SVFZGifView::create(ui::Point center, const std::string& fileURL) {
  std::shared_ptr<const SVFZGifViewParm> parm;
  if (!fileURL.empty()) {
    parm = cacheForUrl(fileURL);
    if (!parm) {
      parm = std::make_shared<const SVFZGifViewParm>(decodeGifFile(fileURL));
      setCache(parm, fileURL);
    }
  }
  // The other methods dereference parm_ unchecked, so an empty url still gets an empty parm.
  if (!parm) parm = std::make_shared<const SVFZGifViewParm>();
  // The origin is half the size back from the centre: 40 x 20 at (100, 50) starts at (80, 40).
  auto view = ui::View::make<SVFZGifView>({center.x - parm->width / 2, center.y - parm->height / 2, parm->width,
                                           parm->height});
  view->parm_ = std::move(parm);
  return view;
}

SVFZGifView::~SVFZGifView() { rt::cancelPreviousPerformRequests(this); }

// index must lie within frames, as the delay lookup is unchecked.
void SVFZGifView::showFrame(int index) {
  currentFrame_ = index;
  setNeedsDisplay();
  // With no total time the steps would follow each other without a pause, so the frame just stays.
  if (!animating_ || parm_->totalTime <= 0) return;
  const double delay = parm_->frameDelayTimes[static_cast<std::size_t>(index)];
  // The pending step holds the view weakly, so an animation does not keep it alive.
  std::weak_ptr<SVFZGifView> weak = sharedAs<SVFZGifView>();
  // Wraps to the start: with 3 frames, 2 is followed by 0.
  const int next = (index + 1) % static_cast<int>(parm_->frames.size());
  rt::performAfterDelay(weak, kAnimationKey,
                        std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(delay)),
                        [weak, next] {
                          if (auto view = weak.lock(); view && view->animating_) view->showFrame(next);
                        });
}

void SVFZGifView::startGif() {
  if (parm_->frames.empty()) return;
  // Dropping the pending step first lets a second call restart at frame 0 without two chains of
  // steps running side by side.
  rt::cancelPreviousPerformRequests(this, kAnimationKey);
  animating_ = true;
  showFrame(0);
}

void SVFZGifView::stopGif() {
  rt::cancelPreviousPerformRequests(this, kAnimationKey);
  animating_ = false;
  currentFrame_ = -1;
  setNeedsDisplay();
}

void SVFZGifView::drawContent(ui::GraphicsContext& context) const {
  ui::View::drawContent(context);
  // Also covers the -1 left by stopGif, when just the base view's content is drawn.
  if (currentFrame_ < 0 || currentFrame_ >= static_cast<int>(parm_->frames.size())) return;
  context.drawImage(*parm_->frames[static_cast<std::size_t>(currentFrame_)], bounds());
}
