/*
 * Puts buttons made by NavBarButtonItem, and the connection state view, into the left and right
 * positions of a navigation item. The button setters share one path: a factory builds the button
 * and barItemOf wraps it as a custom view. The connection state uses the left position too, so it
 * and a back button replace each other on the same item.
 */
#include "common/navigation/CustomBarButtonItem.h"

#include "common/navigation/SVConlectionStatus.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"

namespace {

// Only the button goes into the bar item. Its action is held by the block registered on the
// button, which does not use the wrapper object.
std::shared_ptr<ui::BarButtonItem> barItemOf(const std::shared_ptr<NavBarButtonItem>& made) {
  auto item = ui::BarButtonItem::create();
  item->initWithCustomView(made->leftBtn());
  return item;
}

}  // namespace

void CustomBarButtonItem::setBarTitle(ui::NavigationItem& item, const std::string& title) { item.setTitle(title); }

void CustomBarButtonItem::setBarLeftTarget(ui::NavigationItem& item, const std::shared_ptr<ui::ViewController>& target,
                                           NavBarButtonItem::Action action, const std::optional<std::string>& title) {
  item.setLeftBarButtonItem(barItemOf(NavBarButtonItem::leftItemWithTarget(target, std::move(action), title)));
}

void CustomBarButtonItem::setBarRightTarget(ui::NavigationItem& item, NavBarButtonItem::Action action,
                                            const std::string& title) {
  item.setRightBarButtonItem(barItemOf(NavBarButtonItem::rightItemWithTarget(std::move(action), title)));
}

void CustomBarButtonItem::setBarRightTilteTarget(ui::NavigationItem& item, NavBarButtonItem::Action action,
                                                 const std::string& title) {
  item.setRightBarButtonItem(barItemOf(NavBarButtonItem::rightItemtitleWithTarget(std::move(action), title)));
}

void CustomBarButtonItem::setBarRightCustomTarget(ui::NavigationItem& item, NavBarButtonItem::Action action,
                                                  const std::string& imgNormal, const std::string& imgPush) {
  item.setRightBarButtonItem(
      barItemOf(NavBarButtonItem::rightCustomItemWithTarget(std::move(action), imgNormal, imgPush)));
}

void CustomBarButtonItem::setBarConnectLoadingStatus(const std::shared_ptr<ui::NavigationItem>& item,
                                                     const rt::Json& status, const std::string& title) {
  std::weak_ptr<ui::NavigationItem> weak = item;
  // Status and title are copied into the block because the caller's references may be gone when it
  // runs.
  rt::mainQueue()->async([weak, status, title] {
    auto target = weak.lock();
    if (!target) return;
    // Only an empty string counts as an empty status. So "" with the title "x" shows the view and
    // "" with "" removes it, while a number such as 0 shows it even without a title. A null status
    // removes it whatever the title.
    const bool emptyStatus = status.is_string() && status.get<std::string>().empty();
    if (!status.is_null() && (!emptyStatus || !title.empty())) {
      auto view = SVConlectionStatus::make<SVConlectionStatus>(ui::Rect{15, 17, 80, 12});
      auto barItem = ui::BarButtonItem::create();
      barItem->initWithCustomView(view);
      target->setLeftBarButtonItem(barItem);
      view->setLinkStatus(status, title);
    } else {
      target->setLeftBarButtonItem(nullptr);
    }
  });
}
