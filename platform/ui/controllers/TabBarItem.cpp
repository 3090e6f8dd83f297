/*
 * Builds tab bar items from a title and images or from a system item, and reports later edits
 * through changed(). The create() functions allocate an item and hand it to the matching init
 * method, which fills in the fields. The selected image is optional, and its getter falls back to
 * the plain one.
 */
#include "platform/ui/controllers/TabBarItem.h"

namespace ui {

namespace {

const char* systemTitle(TabBarSystemItem item) {
  switch (item) {
    case TabBarSystemItem::More: return "More";
    case TabBarSystemItem::Favorites: return "Favorites";
    case TabBarSystemItem::Featured: return "Featured";
    case TabBarSystemItem::TopRated: return "Top Rated";
    case TabBarSystemItem::Recents: return "Recents";
    case TabBarSystemItem::Contacts: return "Contacts";
    case TabBarSystemItem::History: return "History";
    case TabBarSystemItem::Bookmarks: return "Bookmarks";
    case TabBarSystemItem::Search: return "Search";
    case TabBarSystemItem::Downloads: return "Downloads";
    case TabBarSystemItem::MostRecent: return "Most Recent";
    case TabBarSystemItem::MostViewed: return "Most Viewed";
  }
  // Reached just for a value outside the enumerators, which then gets an empty title.
  return "";
}

}  // namespace

std::shared_ptr<TabBarItem> TabBarItem::create(const std::string& title,
                                               const std::shared_ptr<Image>& image, long tag) {
  auto item = std::make_shared<TabBarItem>();
  item->initWithTitle(title, image, tag);
  return item;
}

std::shared_ptr<TabBarItem> TabBarItem::create(const std::string& title,
                                               const std::shared_ptr<Image>& image,
                                               const std::shared_ptr<Image>& selectedImage) {
  auto item = std::make_shared<TabBarItem>();
  item->initWithTitle(title, image, selectedImage);
  return item;
}

std::shared_ptr<TabBarItem> TabBarItem::create(TabBarSystemItem systemItem, long tag) {
  auto item = std::make_shared<TabBarItem>();
  item->initWithTabBarSystemItem(systemItem, tag);
  return item;
}

void TabBarItem::initWithTitle(const std::string& title, const std::shared_ptr<Image>& image,
                               long tag) {
  setTitle(title);
  setImage(image);
  setTag(tag);
}

// This form leaves the tag alone; a null selectedImage is fine, as the getter then returns the
// plain image.
void TabBarItem::initWithTitle(const std::string& title, const std::shared_ptr<Image>& image,
                               const std::shared_ptr<Image>& selectedImage) {
  setTitle(title);
  setImage(image);
  selectedImage_ = selectedImage;
}

void TabBarItem::initWithTabBarSystemItem(TabBarSystemItem systemItem, long tag) {
  // systemItem() has a value only after this call; items made from a title leave it empty. No
  // image is set here.
  systemItem_ = systemItem;
  setTitle(systemTitle(systemItem));
  setTag(tag);
}

// The fallback is worked out at each call and not stored, so a later setImage() also changes the
// selected look until a selected image is given. Setting a null selected image brings the fallback
// back.
std::shared_ptr<Image> TabBarItem::selectedImage() const {
  return selectedImage_ ? selectedImage_ : image();
}

void TabBarItem::setSelectedImage(const std::shared_ptr<Image>& image) {
  selectedImage_ = image;
  changed();
}

void TabBarItem::setFinishedSelectedImage(const std::shared_ptr<Image>& selected,
                                          const std::shared_ptr<Image>& unselected) {
  // Stored before setImage(), so anything that reacts to the new plain image already finds its
  // selected partner.
  selectedImage_ = selected;
  setImage(unselected);
  changed();
}

void TabBarItem::setBadgeValue(const std::string& value) {
  // Setting "3" over "3" reports nothing, while going from "3" to an empty string reports one
  // change.
  if (value == badgeValue_) return;
  badgeValue_ = value;
  changed();
}

}  // namespace ui
