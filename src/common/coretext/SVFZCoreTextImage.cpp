/*
 * Places one image under the current text line and works out the baseline at which the next line
 * starts. Measuring and drawing run through the same layout, told apart by a null context, so both
 * report the same position.
 */
#include "common/coretext/SVFZCoreTextImage.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"

std::shared_ptr<SVFZCoreTextImage> SVFZCoreTextImage::create(std::string url) {
  auto run = std::make_shared<SVFZCoreTextImage>();
  run->url_ = std::move(url);
  return run;
}

std::shared_ptr<SVFZCoreTextBase> SVFZCoreTextImage::copy() const {
  auto run = std::make_shared<SVFZCoreTextImage>();
  copyBaseInto(*run);
  run->image_ = image_;
  run->url_ = url_;
  run->placeHolderImage_ = placeHolderImage_;
  return run;
}

const SVFZCoreTextPos& SVFZCoreTextImage::sizeOfRect(const ui::Rect& rect) { return layout(rect, nullptr, {}); }

const SVFZCoreTextPos& SVFZCoreTextImage::draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                                               const ui::Rect& bounds) {
  // layout only appends to dic, so the boxes of an earlier draw have to go first.
  pos_.dic.clear();
  return layout(rect, draw ? context : nullptr, bounds);
}

const SVFZCoreTextPos& SVFZCoreTextImage::layout(const ui::Rect& rect, ui::GraphicsContext* context,
                                                 const ui::Rect& bounds) {
  const auto& shown = image_ ? image_ : placeHolderImage_;
  const ui::Size size = shown ? shown->size() : ui::Size{0, 0};
  const double a = ui::TextMetrics::ascender(font_);
  const double d = ui::TextMetrics::descender(font_);
  // An image wider than the content is not scaled: x falls left of the origin and it overhangs
  // both sides equally.
  const double x = rect.origin.x + (rect.size.width - size.width) / 2;
  // y grows upwards here and the descender is negative. With startPoint_.y 100, d -4, spacing 10
  // and height 50, bottom is 36; with a 14 the next baseline is 36 - 10 - 14 = 12.
  const double bottom = startPoint_.y + d - lineSpacing_ - size.height;
  if (context && shown) {
    const ui::Rect box = SVFZCoreTextBase::flip({x, bottom, size.width, size.height}, bounds.size.height);
    context->save();
    if (hasShadow_) {
      context->setFillColor(shadowColor_);
      context->fillRect({box.origin.x + shadowOffset_.width, box.origin.y - shadowOffset_.height, box.size.width,
                         box.size.height});
    }
    context->drawImage(*shown, box);
    context->restore();
    pos_.dic.push_back({box, url_, true});
  }
  pos_.drawLineX = rect.origin.x;
  pos_.drawLineY = bottom - lineSpacing_ - a;
  return pos_;
}
