#pragma once

// NavigationItem: what a controller shows in the navigation bar while it is
// on top of a navigation stack: a title (or a title view in its place), left
// and right bar button items, the back item that the next controller's bar
// shows to return here, and whether the back button is hidden. The bar
// showing it installs a change handler and relays itself out on every change.
// Held by std::shared_ptr by its controller; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"

namespace ui {

class BarButtonItem;
class View;

class NavigationItem : public rt::Object {
 public:
  using Items = std::vector<std::shared_ptr<BarButtonItem>>;

  static std::shared_ptr<NavigationItem> create(const std::string& title = {});
  void initWithTitle(const std::string& title);
  std::string className() const override { return "NavigationItem"; }

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(const std::shared_ptr<View>& view);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(const std::string& prompt);

  // The item shown by the bar of the controller pushed above this one.
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
  void setBackBarButtonItem(const std::shared_ptr<BarButtonItem>& item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides, bool animated = false);
  // With a left item, the back button shows only when this is set.
  bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
  void setLeftItemsSupplementBackButton(bool supplement);

  // The first of the left (right) items; setting one replaces them all.
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
  void setLeftBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated = false);
  const Items& leftBarButtonItems() const { return leftItems_; }
  void setLeftBarButtonItems(const Items& items, bool animated = false);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
  void setRightBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated = false);
  // Right items are laid out from the right edge inwards, the first outermost.
  const Items& rightBarButtonItems() const { return rightItems_; }
  void setRightBarButtonItems(const Items& items, bool animated = false);

  // Installed by the navigation bar showing the item.
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

 private:
  void changed();

  std::string title_;
  std::shared_ptr<View> titleView_;
  std::string prompt_;
  std::shared_ptr<BarButtonItem> backBarButtonItem_;
  bool hidesBackButton_ = false;
  bool leftItemsSupplementBackButton_ = false;
  Items leftItems_;
  Items rightItems_;
  std::function<void()> changeHandler_;
};

}  // namespace ui
