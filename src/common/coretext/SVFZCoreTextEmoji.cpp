/*
 * Places one emoticon picture in a line of text, or in the next line when it does not fit.
 * Measuring and drawing share layout(), told apart by a null context, so both place the picture
 * alike, save for the ellipsis a draw puts where no further line fits. Pictures come from a
 * process-wide cache of recently used images with its own mutex.
 */
#include "common/coretext/SVFZCoreTextEmoji.h"

#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

#include "common/coretext/SVFZCoreTextText.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

constexpr std::size_t kImageCacheSize = 120;

class EmojiImageCache {
 public:
  std::shared_ptr<ui::Image> get(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(name); found != index_.end()) {
      order_.splice(order_.begin(), order_, found->second);
      return found->second->second;
    }
    auto image = ui::Image::named(name);
    // Misses are not cached, so the name is looked up again next time.
    if (!image || image->isPlaceholder()) return nullptr;
    order_.emplace_front(name, image);
    index_[name] = order_.begin();
    if (order_.size() > kImageCacheSize) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return image;
  }

 private:
  std::mutex mutex_;
  std::list<std::pair<std::string, std::shared_ptr<ui::Image>>> order_;
  std::unordered_map<std::string, decltype(order_)::iterator> index_;
};

EmojiImageCache& imageCache() {
  static EmojiImageCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<SVFZCoreTextEmoji> SVFZCoreTextEmoji::create(std::string path) {
  auto run = std::make_shared<SVFZCoreTextEmoji>();
  run->path_ = std::move(path);
  return run;
}

std::shared_ptr<SVFZCoreTextBase> SVFZCoreTextEmoji::copy() const {
  auto run = std::make_shared<SVFZCoreTextEmoji>();
  copyBaseInto(*run);
  run->path_ = path_;
  // copyBaseInto leaves the font out, yet the picture's default size and its baseline depend on
  // it.
  run->font_ = font_;
  run->hasFont_ = hasFont_;
  run->size_ = size_;
  return run;
}

ui::Size SVFZCoreTextEmoji::drawnSize() const {
  // One positive side is enough to use size_ as it is. Otherwise the picture is a square as high
  // as the font: ascender 14.3 and descender -3.6 give 17.9, rounded up to 18.
  if (size_.width > 0 || size_.height > 0) return size_;
  const double side = std::ceil(ui::TextMetrics::ascender(font_) - ui::TextMetrics::descender(font_));
  return {side, side};
}

std::shared_ptr<ui::Image> SVFZCoreTextEmoji::imageForPath(const std::string& path) const {
  return imageCache().get(path);
}

const SVFZCoreTextPos& SVFZCoreTextEmoji::sizeOfRect(const ui::Rect& rect) { return layout(rect, nullptr, {}); }

const SVFZCoreTextPos& SVFZCoreTextEmoji::draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                                               const ui::Rect& bounds) {
  pos_.dic.clear();
  return layout(rect, draw ? context : nullptr, bounds);
}

const SVFZCoreTextPos& SVFZCoreTextEmoji::layout(const ui::Rect& rect, ui::GraphicsContext* context,
                                                 const ui::Rect& bounds) {
  const double a = ui::TextMetrics::ascender(font_);
  const double d = ui::TextMetrics::descender(font_);
  const double lineHeight = a - d + lineSpacing_;
  const ui::Size size = drawnSize();
  const double w = size.width, h = size.height;
  double x = startPoint_.x;
  const double y = startPoint_.y;
  // Centres the picture on the middle of the text: a = 14, d = -4, h = 18 and y = 100 give a
  // bottom of 96 and a top of 114, the span of the text itself.
  double bottom = y - h / 2 + (a + d) / 2;
  if (rect.origin.x + rect.size.width <= x + w) {
    // The next baseline would fall below 0 (y = 20 with a line height of 28 gives -8), so a draw
    // puts the ellipsis at the pen and records no fragment.
    if (context && y < lineHeight) {
      const double top = bounds.size.height - y - a;
      context->drawText(SVFZCoreTextText::kEllipsis, ui::Point{x, top}, font_, ui::Color::black());
      pos_.drawLineX = rect.origin.x, pos_.drawLineY = y - lineHeight;
      return pos_;
    }
    bottom -= lineHeight;
    x = rect.origin.x;
  }
  if (context) {
    const ui::Rect box = SVFZCoreTextBase::flip({x, bottom, w, h}, bounds.size.height);
    if (auto image = imageForPath(path_)) context->drawImage(*image, box);
    // Recorded even when the image is missing, so the pen and the hit area still match the
    // measured layout.
    pos_.dic.push_back({box, path_});
  }
  pos_.drawLineX = x + w;
  // Undoes the centring to get the text baseline back: after a wrap from y = 100 with the numbers
  // above and a line height of 28, 68 + 9 - 5 = 72.
  pos_.drawLineY = bottom + h / 2 - (a + d) / 2;
  return pos_;
}
