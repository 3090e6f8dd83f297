/*
 * Builds the row of items, passes their taps on to the bar's delegate and turns posted counts into
 * badges. A tap runs from the item to the bar and on to the delegate; if the answer is yes, the
 * bar deselects the other items and the tapped one then selects itself. Badges are found again by
 * their tag inside the item's view, so the bar stores no pointers to them.
 */
#include "app/tabbar/WTabbar.h"

#include <algorithm>

#include "foundation/helpers/NSStringExtension.h"
#include "foundation/helpers/UIImageCSExtension.h"
#include "foundation/model/SVModels.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

struct TabItemLooks {
  const char* image;
  const char* selectedImage;
  const char* title;
};

constexpr TabItemLooks kTabItemLooks[WTabbar::kItemCount] = {
    {"tab_shuzuo", "tab_shuzuo_select", "学习书桌"},
    {"tab_kelpa", "tab_kelpa_select", "莱帕"},
    {"tab_tongxun", "tab_tongxun_select", "通讯录"},
    {"tab_find", "tab_find_select", "发现"},
    {"tab_me", "tab_me_select", "我"},
};

// The count travels as the user info, or (the relation notice centre's
// posts) as a boxed number object.
long badgeCountOf(const rt::Notification& note) {
  // A boxed object counts only when the user info is null; otherwise the user info wins.
  if (note.userInfo.is_null()) {
    if (auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(note.object)) return rt::longLongValue(boxed->value);
  }
  return rt::longLongValue(note.userInfo);
}

}  // namespace

// Observers are registered under this pointer, so they must be dropped before it becomes invalid.
WTabbar::~WTabbar() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void WTabbar::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  auto line = ui::View::create(ui::Rect{0, -0.25, frame.size.width, 0.5});
  line->setBackgroundColor(ui::Color::rgb255(178, 178, 178));
  addSubview(line);

  auto self = std::static_pointer_cast<WTabbar>(shared_from_this());
  for (int i = 0; i < kItemCount; ++i) {
    // Items sit side by side from x = 0: item 3 starts at 192 and the fifth ends at 320.
    auto item = ui::View::make<WTabItem>(ui::Rect{kItemWidth * i, 0, kItemWidth, frame.size.height});
    const auto& looks = kTabItemLooks[i];
    if (i == 0) {
      item->setBimage(ui::Image::named("tab_shuzuo"));
      item->setBHeightImage(ui::Image::named("tab_shuzuo_select"));
    } else {
      item->setBimage(UIImageCSExtension::imageWithNamePNG(looks.image));
      item->setBHeightImage(UIImageCSExtension::imageWithNamePNG(looks.selectedImage));
    }
    // Must follow the two image setters, since this call puts the normal image into the item's
    // view.
    item->setSelected(false);
    item->setTitle(NSStringExtension::_tr(looks.title));
    item->setTag(i);
    item->setDelegate(self);
    addSubview(item);
    menuItems_.push_back(item);
  }
  setSeletedIndex(0);
  observeBadges();
}

void WTabbar::observeBadges() {
  std::weak_ptr<WTabbar> weak = std::static_pointer_cast<WTabbar>(shared_from_this());
  auto& center = rt::NotificationCenter::defaultCenter();
  // Each row gives the notification, the item it marks and the badge's tag.
  const std::vector<std::tuple<const char*, int, long>> counts = {
      {kChatCountNotification, 1, kCountBadgeTag},
      {kRelationCountNotification, 2, kCountBadgeTag},
      {kCommentCountNotification, 3, kCommentBadgeTag},
  };
  for (const auto& [name, index, tag] : counts) {
    // The weak pointer keeps the notification center from prolonging the bar's life. The
    // init-captures copy the values, because the callback outlives this loop.
    center.addObserver(this, name, nullptr, [weak, index = index, tag = tag](const rt::Notification& note) {
      const long count = badgeCountOf(note);
      // The count is read while the notification is at hand, and only the view work moves to the
      // main queue; the bar may be gone by then, hence the second lock.
      rt::mainQueue()->async([weak, index, tag, count] {
        if (auto bar = weak.lock()) bar->showCountBadge(index, tag, count);
      });
    });
  }
  center.addObserver(this, kFriendZoneDotNotification, nullptr, [weak](const rt::Notification& note) {
    if (auto bar = weak.lock()) bar->showDot(badgeCountOf(note));
  });
}

void WTabbar::setSeletedIndex(int index) {
  const int last = static_cast<int>(menuItems_.size()) - 1;
  // With five items, 9 becomes 4 and -1 becomes 0. The inner max keeps the upper bound from
  // falling below the lower one when there are no items, which std::clamp does not allow.
  index = std::clamp(index, 0, std::max(last, 0));
  for (const auto& item : menuItems_) item->setSelected(false);
  seletedIndex_ = index;
  if (index <= last) menuItems_[static_cast<std::size_t>(index)]->setSelected(true);
}

bool WTabbar::WTabItem_willSelecteIndex(WTabItem& item, int index) {
  auto listener = delegate();
  if (!listener) return false;
  auto tapped = std::static_pointer_cast<WTabItem>(item.shared_from_this());
  // A refusal returns before any item changes, so the current selection stays as it was.
  if (!listener->SVToolbar(*this, tapped, index)) return false;
  for (const auto& other : menuItems_) {
    if (other.get() != &item) other->setSelected(false);
  }
  return true;
}

std::string WTabbar::badgeText(long count) { return count < 100 ? std::to_string(count) : std::to_string(99) + "+"; }

double WTabbar::badgeWidthForFittingWidth(double fittingWidth) {
  // A fitting width of 10 gives 18, 20 gives 26, and 50 gives 56, which is cut to 54.
  const double width = fittingWidth < 18 ? 18 : fittingWidth + 6;
  return std::min(width, 54.0);
}

void WTabbar::showCountBadge(int itemIndex, long tag, long count) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(menuItems_.size())) return;
  auto item = menuItems_[static_cast<std::size_t>(itemIndex)];
  auto existing = std::dynamic_pointer_cast<ui::Label>(item->viewWithTag(tag));
  // Zero and negative counts take the badge away, or do nothing if there is none.
  if (count < 1) {
    if (existing) {
      if (tag == kCommentBadgeTag) existing->setHidden(true);
      existing->removeFromSuperview();
    }
    return;
  }
  // An existing label is reused, so repeated counts never stack badges.
  if (!existing) {
    existing = ui::Label::create(ui::Rect{36, 0, 18, 18});
    existing->layer().setCornerRadius(9);
    existing->setClipsToBounds(true);
    existing->setBackgroundColor(ui::Color::red());
    existing->setTag(tag);
    existing->setFont(ui::Font::systemFont(12));
    existing->setTextColor(ui::Color::whiteColor());
    existing->setTextAlignment(ui::TextAlignment::Center);
    item->addSubview(existing);
  }
  existing->setText(badgeText(count));
  // Measured after the text is set, because the width depends on it.
  const double width = badgeWidthForFittingWidth(existing->sizeThatFits(ui::Size{0, 0}).width);
  auto frame = existing->frame();
  // The right edge stays at 54 while the badge grows leftwards: width 18 gives x = 36, width 26
  // gives x = 28.
  existing->setFrame(ui::Rect{54 - width, frame.origin.y, width, frame.size.height});
}

void WTabbar::showDot(long value) {
  // Item 3 is used below, so at least four items must exist.
  if (menuItems_.size() < 4) return;
  auto item = menuItems_[3];
  if (item->viewWithTag(kCommentBadgeTag)) return;
  if (value != 0) {
    // A second nonzero value leaves the dot already shown in place.
    if (item->viewWithTag(kDotBadgeTag)) return;
    auto dot = ui::Label::create(ui::Rect{40, 4, 10, 10});
    dot->layer().setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->setBackgroundColor(ui::Color::red());
    dot->setTag(kDotBadgeTag);
    item->addSubview(dot);
  } else if (auto dot = item->viewWithTag(kDotBadgeTag)) {
    dot->removeFromSuperview();
  }
}
