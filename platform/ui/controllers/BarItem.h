#pragma once

// BarItem: what the items of navigation bars, toolbars and tab bars share: a
// title, an image with insets, a tag and an enabled flag. The bar showing an
// item installs a change handler and rebuilds its item views when the item
// changes. Held by std::shared_ptr (items are objects, so they can be a
// notification's object or an action's sender); main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Object.h"
#include "platform/ui/geometry/Geometry.h"

namespace ui {

class Image;

class BarItem : public rt::Object {
 public:
  std::string className() const override { return "BarItem"; }

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(const std::shared_ptr<Image>& image);
  const EdgeInsets& imageInsets() const { return imageInsets_; }
  void setImageInsets(const EdgeInsets& insets);
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // Installed by the bar that shows the item (one bar at a time).
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

 protected:
  // Tells the bar showing the item.
  void changed();

 private:
  std::string title_;
  std::shared_ptr<Image> image_;
  EdgeInsets imageInsets_;
  long tag_ = 0;
  bool enabled_ = true;
  std::function<void()> changeHandler_;
};

}  // namespace ui
