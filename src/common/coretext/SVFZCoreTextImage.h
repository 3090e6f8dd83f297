#pragma once

// SVFZCoreTextImage: a block image on lines of its own, centred in the content
// width one line spacing below the current line's descent; the next line
// starts under it. Draws `image`, else `placeHolderImage`; with neither it
// takes no room beyond the line spacings.

#include <memory>
#include <string>

#include "common/coretext/SVFZCoreTextBase.h"

namespace ui {
class Image;
}

class SVFZCoreTextImage : public SVFZCoreTextBase {
 public:
  static std::shared_ptr<SVFZCoreTextImage> create(std::string url = {});
  std::string className() const override { return "SVFZCoreTextImage"; }

  const SVFZCoreTextPos& draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                              const ui::Rect& bounds) override;
  const SVFZCoreTextPos& sizeOfRect(const ui::Rect& rect) override;
  std::shared_ptr<SVFZCoreTextBase> copy() const override;

  const std::shared_ptr<ui::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<ui::Image> image) { image_ = std::move(image); }
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  const std::shared_ptr<ui::Image>& placeHolderImage() const { return placeHolderImage_; }
  void setPlaceHolderImage(std::shared_ptr<ui::Image> image) { placeHolderImage_ = std::move(image); }

 private:
  const SVFZCoreTextPos& layout(const ui::Rect& rect, ui::GraphicsContext* context, const ui::Rect& bounds);

  std::shared_ptr<ui::Image> image_;
  std::string url_;
  std::shared_ptr<ui::Image> placeHolderImage_;
};
