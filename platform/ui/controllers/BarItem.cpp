#include "platform/ui/controllers/BarItem.h"

namespace ui {

void BarItem::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  changed();
}

void BarItem::setImage(const std::shared_ptr<Image>& image) {
  if (image == image_) return;
  image_ = image;
  changed();
}

void BarItem::setImageInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  changed();
}

void BarItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed();
}

void BarItem::changed() {
  // The handler may replace itself (a bar rebuilding), so it runs from a copy.
  if (auto handler = changeHandler_) handler();
}

}  // namespace ui
