/*
 * Loads classes or groups from the relation store into a table and pushes the screen that fits the
 * tapped row and comeFrom. viewDidLoad, the two notifications and a successful pull all end in
 * didRefesh, which asks the manager for entries and hands them to applyLoad; that replaces models_
 * and reloads the table. The table methods read models_ through an index that shifts by one while
 * the notice row is present, so they must agree on hasNoticeRow(). A pull goes through
 * chainDatasController_, whose delegate callbacks end it.
 */
#include "relations/screens/classes/SVURClassController.h"

#include <algorithm>

#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/navigation/PublicSearchInputs.h"
#include "relations/screens/classes/SVURAddClassViewController.h"
#include "relations/screens/classes/SVURClassCell.h"
#include "relations/screens/classes/SVURClassHeadCell.h"

// Works only while a shared_ptr owns the object, so it cannot be used in a constructor or in the
// destructor.
std::shared_ptr<SVURClassController> SVURClassController::self() {
  return std::static_pointer_cast<SVURClassController>(shared_from_this());
}

SVURClassController::~SVURClassController() {
  // The observers are registered under the raw this pointer, so they must be gone before that
  // address becomes invalid.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (joinBtn_) joinBtn_->removeFromSuperview();
}

void SVURClassController::viewDidLoad() {
  SVBaseRefreshViewController::viewDidLoad();
  auto me = self();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto table = tableView();
  // On a 568 point high screen the table is 504 high when comeFrom is 3 and 466 in the other
  // modes, which give up 38 more points.
  table->setFrame({0, 64, 320, screen.height - 64 - (comeFrom == 3 ? 0 : 38)});
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(ui::Color::clear());
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  chainDatasController_ = SVChainDataController::create();
  if (type != 0) groupType_ = 1;
  setBarTitle(title());
  // The closures below are kept by the bar, the button and the notification center, so they hold
  // the screen weakly. A strong capture would keep it alive and its destructor would not run to
  // remove the observers.
  std::weak_ptr<SVURClassController> weak = me;
  setBarLeftTarget([weak] {
    if (auto screen = weak.lock()) screen->back();
  });
  // The class list outside the pickers leads to joining a class.
  if (type == 0 && (comeFrom == 3 || comeFrom == 5)) {
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create(kJoinClassTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto screen = weak.lock()) screen->joinClass();
        }));
  }

  noResultView_ = ui::View::make<ui::View>({0, 107, 320, screen.height - 107});
  noResultView_->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  // With interaction off, the view that covers the empty table does not take the touches meant for
  // pulling the list.
  noResultView_->setUserInteractionEnabled(false);
  noResultView_->setHidden(true);
  if (type == 0 || type == 2) {
    auto picture = ui::View::make<ui::ImageView>({55, 30, 209, 178});
    picture->setImage(ui::Image::named(type == 0 ? "noResult_class" : "noResult_group"));
    noResultView_->addSubview(picture);
  }
  view()->addSubview(noResultView_);
  if (type == 2) {
    joinBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The top edge is 335: the empty view's origin 107, the picture's offset 30 and height 178,
    // and a gap of 20. The button is a sibling of noResultView_, not a child, since that view has
    // interaction off; applyLoad therefore has to show and hide it separately.
    joinBtn_->setFrame({100, 107 + 30 + 178 + 20, 120, 33});
    joinBtn_->setTitle("加入群组", ui::ControlStateNormal);
    joinBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    joinBtn_->setBackgroundColor(ui::Color::rgb255(18, 119, 255));
    joinBtn_->layer().setCornerRadius(4);
    joinBtn_->setHidden(true);
    joinBtn_->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->joinGroup();
        },
        ui::ControlEventTouchUpInside);
    view()->addSubview(joinBtn_);
  }

  for (const char* name : {type == 2 ? "NotificationRefreshGroup" : "NotificationRefreshClass",
                           "EVENT_NEW_RELATION_MSG_CHANGE"}) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const rt::Notification&) {
      // The reload changes views, so it is queued on the main queue whatever thread posted the
      // notification. The weak pointer is locked only when the block runs, as the screen may have
      // gone by then.
      rt::mainQueue()->async([weak] {
        if (auto screen = weak.lock()) screen->didRefesh();
      });
    });
  }
  didRefesh();
  chainDatasController_->setDelegate(std::static_pointer_cast<SVChainDataControllerDelegate>(me));
}

// The answer arrives through a callback that may outlive the screen, hence the weak pointer: a
// late result is dropped. When withRelationsManager returns false, the list is emptied through
// applyLoad(nullptr) instead of keeping old entries.
void SVURClassController::didRefesh() {
  std::weak_ptr<SVURClassController> weak = self();
  const bool asked = relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.loadClassList(type, [weak](std::shared_ptr<SVModels> entries) {
      if (auto screen = weak.lock()) screen->applyLoad(std::move(entries));
    });
  });
  if (!asked) applyLoad(nullptr);
}

void SVURClassController::applyLoad(std::shared_ptr<SVModels> entries) {
  // A null result becomes an empty list, so models_ is null only before the first load.
  models_ = entries ? std::move(entries) : SVModel::make<SVModels>();
  // Emptiness is judged by the entries alone: a group list with nothing but its notice row still
  // shows the picture and the join button.
  const bool empty = models_->count() == 0;
  noResultView_->setHidden(!empty);
  if (joinBtn_) joinBtn_->setHidden(!empty);
  // This has to be settled before reloadData, because the row count, the heights and the index
  // shift all depend on it through hasNoticeRow().
  haveVerifyMessage_ = relations::RelationReads::noticeCount({103, 104}) > 0;
  ++loadsApplied_;
  tableView()->reloadData();
}

int SVURClassController::numberOfRowsInSection(ui::TableView&, int) {
  // Four entries with a notice row give five rows; before the first load there are no entries to
  // count.
  return static_cast<int>(models_ ? models_->count() : 0) + (hasNoticeRow() ? 1 : 0);
}

std::shared_ptr<ui::TableViewCell> SVURClassController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  if (hasNoticeRow() && indexPath.row == 0) {
    // The title and count are set before setModel, which is the call that writes them to the
    // labels. Without a notification center the count is 0, which hides the badge.
    auto cell = ui::TableViewCell::make<SVURClassHeadCell>(ui::TableViewCellStyle::Default, "headCell");
    cell->setTitle(kNoticeTitle);
    auto center = SVNotificationCenter::sharedInstance();
    cell->setNum(center ? center->unreadNewGroupMsg() : 0);
    cell->setModel(nullptr);
    return cell;
  }
  // All entry kinds share one reuse identifier, which works because the type and model are set
  // again below on every use.
  auto cell = std::dynamic_pointer_cast<SVURClassCell>(tableView.dequeueReusableCellWithIdentifier("newfriendCell"));
  if (!cell) cell = ui::TableViewCell::make<SVURClassCell>(ui::TableViewCellStyle::Default, "newfriendCell");
  // With a notice row, table row 3 shows entry 2. Row 0 has already returned above in that case,
  // so the subtraction cannot go below zero. An index past the end leaves entry null.
  const std::size_t at = static_cast<std::size_t>(indexPath.row - (hasNoticeRow() ? 1 : 0));
  auto entry = models_ && at < models_->count() ? std::dynamic_pointer_cast<SVModel>(models_->items()[at]) : nullptr;
  // The kind comes from the entry's class, not from the screen's type. What is neither a group nor
  // a class, null included, stays 3 and is drawn as a discussion.
  int kind = 3;
  if (std::dynamic_pointer_cast<SVModelGroupInfo>(entry)) {
    kind = 2;
  } else if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(entry)) {
    // A class with classType 5 gets the fixed picture (kind 1); another value, or none, gives kind
    // 0.
    kind = info->classType && rt::intValue(*info->classType) == 5 ? 1 : 0;
  }
  // setModel chooses its cast and layout by the type, so the order of these two calls matters.
  cell->setType(kind);
  cell->setModel(entry);
  return cell;
}

std::optional<double> SVURClassController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The 45 matches the notice cell, whose bottom line runs from 44.5 to 45; the entry cell's line
  // at 53 fits inside 54.
  return hasNoticeRow() && indexPath.row == 0 ? 45 : 54;
}

std::optional<double> SVURClassController::heightForFooterInSection(ui::TableView&, int) { return 0.5; }

std::shared_ptr<ui::View> SVURClassController::viewForFooterInSection(ui::TableView& tableView, int) {
  return ui::View::make<ui::View>({0, 0, tableView.bounds().size.width, 0.5});
}

// Returns null, with nothing pushed, when there is no navigation controller or the screen cannot
// be made. Callers pass lambdas that capture their locals by reference, so fill must run before
// this returns and must not be stored.
std::shared_ptr<ui::ViewController> SVURClassController::push(
    const ui::ScreenName<ContactsScreenInputs>& name, const std::string& title,
    const std::function<void(ContactsScreenInputs&)>& fill) {
  auto navigation = navigationController();
  if (!navigation) return nullptr;
  auto screen = ui::makeScreen(name, fill);
  if (!screen) return nullptr;
  screen->setTitle(title);
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
  return screen;
}

void SVURClassController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (hasNoticeRow() && indexPath.row == 0) {
    push(ContactsScreenInputs::kNewFriendList, "群验证消息", [](ContactsScreenInputs& inputs) { inputs.noticeType = 3; });
    return;
  }
  // The same shift as in cellForRowAtIndexPath, so that the tap opens the entry drawn in that row.
  // The bounds check ignores a row that models_ no longer covers.
  const std::size_t at = static_cast<std::size_t>(indexPath.row - (hasNoticeRow() ? 1 : 0));
  if (!models_ || at >= models_->count()) return;
  auto entry = std::dynamic_pointer_cast<SVModel>(models_->items()[at]);
  const int mode = comeFrom;
  if (type == 0 || type == 1) {
    // Modes other than these and 3 leave a tap on a class without effect.
    if (mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 8) {
      push(ContactsScreenInputs::kMemberList, "班级", [&](ContactsScreenInputs& inputs) {
        // The member list gets 1 for a class whether this screen's own type is 0 or 1; the group
        // branch below passes 2.
        inputs.type = 1;
        inputs.comeFrom = mode;
        inputs.model = entry;
        inputs.members = members;
        inputs.friends = friends;
        inputs.scrollView = scrollView;
        inputs.resendBlock = resendBlock;
      });
    } else if (mode == 3) {
      InformationScreenInputs::push(
          navigationController(),
          [&](InformationScreenInputs& inputs) {
            inputs.type = InformationScreenInputs::kClassPage;
            inputs.model = entry;
          },
          "班级详细信息");
    }
    return;
  }
  if (type != 2) return;
  // Unlike the class branch, this one does not hand on members and friends, and modes other than
  // 1, 2 and 3 do nothing.
  if (mode == 1 || mode == 2) {
    push(ContactsScreenInputs::kMemberList, "群", [&](ContactsScreenInputs& inputs) {
      inputs.type = 2;
      inputs.comeFrom = mode;
      inputs.model = entry;
      inputs.scrollView = scrollView;
      inputs.resendBlock = resendBlock;
    });
  } else if (mode == 3) {
    // The group list can also hold discussions, so the entry's class decides both the page type
    // and the title.
    const bool group = std::dynamic_pointer_cast<SVModelGroupInfo>(entry) != nullptr;
    InformationScreenInputs::push(
        navigationController(),
        [&](InformationScreenInputs& inputs) {
          inputs.type = group ? InformationScreenInputs::kGroupPage
                              : InformationScreenInputs::kDiscussionPage;
          inputs.model = entry;
        },
        group ? "群详细信息" : "讨论组详细信息");
  }
}

// Nothing happens if either the search screen or the navigation controller is unavailable.
void SVURClassController::joinGroup() {
  auto screen = ui::makeScreen(PublicSearchInputs::kScreen, [](PublicSearchInputs& inputs) {
    inputs.searchType = PublicSearchInputs::kSearchGroups;
  });
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  screen->setTitle("查找群组");
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVURClassController::joinClass() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto join = ui::ViewController::make<SVURAddClassViewController>();
  join->setTitle(kJoinClassTitle);
  join->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(join, true);
}

void SVURClassController::back() {
  // Lets go of the strip handed in by the opener before this screen leaves the stack.
  scrollView.reset();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVURClassController::refreshRequest() {
  // Paired with refreshFinish in both delegate callbacks below; an outcome that skipped it would
  // leave the pull running. Types 0 and 1 both request the class list.
  refreshStart();
  if (type == 2)
    chainDatasController_->requestGroupList(false);
  else
    chainDatasController_->requestClassList(false);
}

void SVURClassController::refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>&) {
  refreshFinish();
  // The callback brings no entries with it, so the list is read again from the store.
  didRefesh();
}

void SVURClassController::refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>&,
                                                                const rt::Status&) {
  refreshFinish();
}
