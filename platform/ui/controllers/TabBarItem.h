#pragma once

// TabBarItem: the entry of a controller in a tab bar: title, image, selected
// image, badge text and tag. A system item has its own title ("More",
// "Favorites", ...). Held by std::shared_ptr by its controller; the tab bar
// showing it redraws when it changes. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controllers/BarItem.h"

namespace ui {

enum class TabBarSystemItem {
  More,
  Favorites,
  Featured,
  TopRated,
  Recents,
  Contacts,
  History,
  Bookmarks,
  Search,
  Downloads,
  MostRecent,
  MostViewed,
};

class TabBarItem : public BarItem {
 public:
  static std::shared_ptr<TabBarItem> create(const std::string& title = {},
                                            const std::shared_ptr<Image>& image = nullptr,
                                            long tag = 0);
  static std::shared_ptr<TabBarItem> create(const std::string& title,
                                            const std::shared_ptr<Image>& image,
                                            const std::shared_ptr<Image>& selectedImage);
  static std::shared_ptr<TabBarItem> create(TabBarSystemItem systemItem, long tag);

  void initWithTitle(const std::string& title, const std::shared_ptr<Image>& image, long tag);
  void initWithTitle(const std::string& title, const std::shared_ptr<Image>& image,
                     const std::shared_ptr<Image>& selectedImage);
  void initWithTabBarSystemItem(TabBarSystemItem systemItem, long tag);

  std::string className() const override { return "TabBarItem"; }

  // The image shown while selected; the plain image when none was given.
  std::shared_ptr<Image> selectedImage() const;
  void setSelectedImage(const std::shared_ptr<Image>& image);
  void setFinishedSelectedImage(const std::shared_ptr<Image>& selected,
                                const std::shared_ptr<Image>& unselected);
  // Empty for no badge.
  const std::string& badgeValue() const { return badgeValue_; }
  void setBadgeValue(const std::string& value);
  std::optional<TabBarSystemItem> systemItem() const { return systemItem_; }

 private:
  std::shared_ptr<Image> selectedImage_;
  std::string badgeValue_;
  std::optional<TabBarSystemItem> systemItem_;
};

}  // namespace ui
