#include "chat/screens/list/SVKPRecentlyMainViewController.h"

#include <algorithm>
#include <chrono>

#include "chat/manager/ChatManager.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/base/ControlActions.h"
#include "im/session/LinkStatus.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"

namespace {

constexpr double kRecentTabBarHeight = 49;
constexpr double kRecentNavigationBarHeight = 44;
constexpr const char* kRecentRefreshNotifications[] = {SessionHistory::kChangeNotification,
                                                       "SVNotification_lastReadChange",
                                                       "notificationIsReadedCountChange"};
constexpr const char* kModifyGroupName = "Modify_GroupNmae";

std::string recentText(const rt::Json& dict, const char* key) {
  return rt::stringValue(rt::valueForKey(dict, key));
}

}  // namespace

std::shared_ptr<SVKPRecentlyMainViewController> SVKPRecentlyMainViewController::self() {
  return std::static_pointer_cast<SVKPRecentlyMainViewController>(shared_from_this());
}

void SVKPRecentlyMainViewController::init() {
  SVUIViewController::init();
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  // Posted from the IM core's queues: handled on the main queue.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, LinkStatus::kNotificationName, nullptr, [weak](const rt::Notification& notification) {
        rt::mainQueue()->async([weak, notification] {
          if (auto screen = weak.lock()) screen->changeTcpLinkStatus(notification);
        });
      });
  // Heard for the list's whole life: a change while hidden is kept for the
  // next showing, which an appearance call may not announce.
  addObserver();
}

SVKPRecentlyMainViewController::~SVKPRecentlyMainViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVKPRecentlyMainViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  if (isSubscriptionAccounts) {
    setBarLeftTarget(self(), &SVKPRecentlyMainViewController::clickLeftButton,
                     std::string(kBackTitle));
    rt::NotificationCenter::defaultCenter().removeObserver(this, LinkStatus::kNotificationName);
  } else {
    linkStatusLabel_ = ui::View::make<ui::Label>({0, 0, 160, 44});
    linkStatusLabel_->setTextAlignment(ui::TextAlignment::Center);
    linkStatusLabel_->setFont(ui::Font::boldSystemFont(17));
    changeTcpLinkStatus(rt::Notification{
        LinkStatus::kNotificationName, nullptr, {{"status", statusNum}, {"title", statusTitle}}});
    auto add = ui::Button::buttonWithType(ui::ButtonType::Custom);
    add->setFrame({0, 0, 44, 44});
    add->setImage(ui::Image::named("menu_add_normal@2x"), ui::ControlStateNormal);
    add->setImage(ui::Image::named("menu_add_press@2x"), ui::ControlStateHighlighted);
    onTouchUpInside(add, self(), &SVKPRecentlyMainViewController::doRightBarClick);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(add));
  }
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  rt::NotificationCenter::defaultCenter().addObserver(this, kModifyGroupName, nullptr,
                                                      [weak](const rt::Notification& notification) {
                                                        if (auto screen = weak.lock())
                                                          screen->Modify(notification);
                                                      });

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double tabBar = isSubscriptionAccounts ? 0 : kRecentTabBarHeight;
  tableView_ = ui::TableView::make<KPTouchTableView>(
      {0, 0, screen.width,
       screen.height - tabBar - kRecentNavigationBarHeight - ui::Screen::kStatusBarHeight},
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->touchDelegate = std::static_pointer_cast<KPTouchDelegate>(self());
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  view()->addSubview(tableView_);
}

void SVKPRecentlyMainViewController::viewWillAppear(bool animated) {
  if (tableView_) readSessionTable();
  SVUIViewController::viewWillAppear(animated);
}

void SVKPRecentlyMainViewController::viewWillDisappear(bool animated) {
  dismissTopMenu();
  closeOpenMenu();
  SVUIViewController::viewWillDisappear(animated);
}

void SVKPRecentlyMainViewController::addObserver() {
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  for (const char* name : kRecentRefreshNotifications) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                        [weak](const rt::Notification&) {
                                                          rt::mainQueue()->async([weak] {
                                                            if (auto screen = weak.lock())
                                                              screen->conversationsChanged();
                                                          });
                                                        });
  }
}

void SVKPRecentlyMainViewController::conversationsChanged() {
  if (tableView_ && tableView_->window()) {
    refreshRecentUI();
    return;
  }
  readWhenShown_ = true;
}

void SVKPRecentlyMainViewController::tableViewDidMoveToWindow(ui::TableView& tableView) {
  if (tableView.window() && readWhenShown_) readSessionTable();
}

void SVKPRecentlyMainViewController::closeOpenMenu() {
  if (!cellIOpen) return;
  cellIOpen->closeMenu();
  cellIOpen = nullptr;
}

// --- reading ------------------------------------------------------------------

SVKPRecentlyMainViewController::SessionList SVKPRecentlyMainViewController::arrangeRows(
    const SessionList& rows, SessionList& subscriptions) {
  SessionList pinned;
  SessionList others;
  subscriptions.clear();
  for (const auto& row : rows) {
    if (row->kind() == ConversationKind::SubscriptionAccount) {
      subscriptions.push_back(row);
    } else if (row->institutionId == 1) {
      pinned.push_back(row);
    } else {
      others.push_back(row);
    }
  }
  if (!subscriptions.empty()) {
    const auto& folder = subscriptions.front();
    auto at = std::find_if(others.begin(), others.end(),
                           [&](const auto& row) { return row->modifyTime < folder->modifyTime; });
    others.insert(at, folder);
  }
  pinned.insert(pinned.end(), others.begin(), others.end());
  return pinned;
}

void SVKPRecentlyMainViewController::readSessionTable() {
  if (isSubscriptionAccounts) {
    if (!currentSession_) return;
    auto it = std::find(tableArray->begin(), tableArray->end(), currentSession_);
    if (it == tableArray->end() || (*it)->unreadMsg == 0) return;
    (*it)->unreadMsg = 0;
    tableView_->reloadRowsAtIndexPaths(
        {ui::IndexPath::indexPathForRow(static_cast<int>(it - tableArray->begin()), 0)},
        ui::TableViewRowAnimation::None);
    return;
  }
  // The manager reads in the order asked, so the newest read is the last shown.
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  readWhenShown_ = false;
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  manager->readRecentConversations([weak](const chat::RecentResult& read) {
    auto screen = weak.lock();
    if (!screen) return;
    SessionList subscriptions;
    SessionList shown = arrangeRows(read.rows, subscriptions);
    screen->showRows(shown, subscriptions, read.rows.empty());
  });
}

void SVKPRecentlyMainViewController::showRows(const SessionList& rows,
                                              const SessionList& subscriptions, bool empty) {
  if (!subscriptions.empty()) subcriptionAccoutsArr_ = std::make_shared<SessionList>(subscriptions);
  setIsEmptyList(empty);
  tableArray = std::make_shared<SessionList>(rows);
  // The reload rebuilds the cells: a swipe menu left open goes with its cell,
  // so the next tap is a tap on a row, not the closing of that menu.
  closeOpenMenu();
  tableView_->reloadData();
}

void SVKPRecentlyMainViewController::setIsEmptyList(bool empty) {
  isEmptyList_ = empty;
  auto overlay = view()->viewWithTag(kEmptyOverlayTag);
  if (!empty) {
    if (overlay) overlay->removeFromSuperview();
    return;
  }
  if (overlay) return;
  auto cover = ui::View::make<ui::ImageView>(tableView_->frame());
  cover->setUserInteractionEnabled(true);
  cover->setTag(kEmptyOverlayTag);
  const ui::Rect b = cover->bounds();
  auto picture = ui::View::make<ui::ImageView>(
      {b.origin.x + b.size.width / 2 - 104.5, b.origin.y + b.size.height / 2 - 170, 209, 177});
  picture->setImage(ui::Image::named("no_recnt"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  cover->addSubview(picture);
  const ui::Rect p = picture->frame();
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({p.origin.x + p.size.width / 2 - 60, p.origin.y + p.size.height + 10, 123, 33});
  button->setBackgroundColor(ui::Color::rgb255(45, 134, 255));
  button->layer().setCornerRadius(3);
  button->addTarget(
      this,
      [weak = std::weak_ptr(self())](ui::Control&) {
        if (auto screen = weak.lock()) screen->getNoRecentEvent();
      },
      ui::ControlEventTouchUpInside);
  auto label = ui::View::make<ui::Label>(button->bounds());
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(kEmptyButtonTitle);
  label->setUserInteractionEnabled(false);
  button->addSubview(label);
  cover->addSubview(button);
  // Just above the list: an open top menu stays over it when the list empties.
  view()->insertSubviewAboveSubview(cover, tableView_);
}

void SVKPRecentlyMainViewController::getNoRecentEvent() {
  if (auto tabs = tabBarController()) tabs->setSelectedIndex(kContactsTab);
}

void SVKPRecentlyMainViewController::changeTcpLinkStatus(const rt::Notification& notification) {
  rt::Json dict = notification.userInfo;
  if (auto status = std::dynamic_pointer_cast<LinkStatus>(notification.object))
    dict = status->dictionary();
  statusNum = recentText(dict, "status");
  statusTitle = recentText(dict, "title");
  if (!linkStatusLabel_) return;
  // Connecting and no network show their text in place of the title; a live
  // link, or none heard of yet, leaves the bar its title.
  const std::string shown = statusNum == LinkStatus::kStatusConnected ? "" : statusTitle;
  linkStatusLabel_->setText(shown);
  navigationItem()->setTitleView(shown.empty() ? nullptr : linkStatusLabel_);
}

void SVKPRecentlyMainViewController::Modify(const rt::Notification& notification) {
  const rt::Json& dict = notification.userInfo;
  if (!dict.is_object()) return;
  auto kind = fromWire<ConversationKind>(rt::intValue(rt::valueForKey(dict, "sessionType")));
  auto manager = chat::ChatManager::current();
  if (!kind || !manager) return;
  // The list is not reloaded here: the rename announces itself.
  manager->renameDiscussion(
      *kind, rt::intValue(rt::valueForKey(dict, "qunId")), recentText(dict, "qunName"));
}

void SVKPRecentlyMainViewController::clickLeftButton() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVKPRecentlyMainViewController::postBadgeCntChangeNotification() {
  rt::NotificationCenter::defaultCenter().postNotificationName(SessionHistory::kChangeNotification);
}

// --- table ----------------------------------------------------------------------

int SVKPRecentlyMainViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(tableArray->size());
}

std::shared_ptr<ui::TableViewCell> SVKPRecentlyMainViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TableMenuCell>(
      tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<TableMenuCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->menuActionDelegate = std::static_pointer_cast<menuActionDelegate>(self());
    cell->isSubscriptionCell = isSubscriptionAccounts;
  }
  cell->setSessionModel(tableArray->at(static_cast<std::size_t>(indexPath.row)));
  return cell;
}

std::optional<double> SVKPRecentlyMainViewController::heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> SVKPRecentlyMainViewController::heightForHeaderInSection(ui::TableView&,
                                                                               int) {
  return 0.0;
}

void SVKPRecentlyMainViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= tableArray->size()) return;
  const auto session = tableArray->at(static_cast<std::size_t>(indexPath.row));
  const std::optional<ConversationKind> kind = fromWire<ConversationKind>(session->sessionType);
  if (kind == ConversationKind::SubscriptionAccount && !isSubscriptionAccounts) {
    openSubscriptions();
    return;
  }
  // The older broadcast conversation and unknown kinds open nothing.
  if (!kind || *kind == ConversationKind::OlderBroadcast) return;

  auto screen = ui::makeScreen(ConversationScreenInputs::kScreen);
  auto* inputs = dynamic_cast<ConversationScreenInputs*>(screen.get());
  if (!screen || !inputs) {
    rt::Log::warn("recent list: no conversation screen is registered");
    return;
  }
  screen->setHidesBottomBarWhenPushed(true);
  const std::string id = std::to_string(session->userId);
  auto known = [&](const auto& found) {
    inputs->chatModel =
        found ? ConversationScreenInputs::kKnownTarget : ConversationScreenInputs::kTargetFromId;
  };
  switch (*kind) {
    case ConversationKind::Person: {
      auto person = SVFriendModel::createWithDictionary(
          {{"userId", id}, {"userName", session->userName}, {"avatar", session->avatar}});
      inputs->toUserInfo = person;
      break;
    }
    case ConversationKind::Group: {
      auto found = relations::RelationReads::group(id);
      known(found);
      inputs->toGroupInfo =
          found ? found : SVModelGroupInfo::createWithDictionary({{"groupId", id}});
      break;
    }
    case ConversationKind::Discussion: {
      auto found = relations::RelationReads::discussion(id);
      known(found);
      inputs->toDiscussInfo =
          found ? found : SVModelDiscussInfo::createWithDictionary({{"groupId", id}});
      break;
    }
    case ConversationKind::Class: {
      auto found = relations::RelationReads::classInfo(id);
      known(found);
      inputs->toClassInfo =
          found ? found : SVModelClassInfo::createWithDictionary({{"classId", id}});
      break;
    }
    default:
      if (kind == ConversationKind::SubscriptionAccount) currentSession_ = session;
      if (kind == ConversationKind::MobileBroadcast || kind == ConversationKind::CampusNotice)
        inputs->chatModel = ConversationScreenInputs::kTargetFromId;
      pushPubsubVCWithModel(screen, session);
      return;
  }
  inputs->chatType = *kind;
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void SVKPRecentlyMainViewController::pushPubsubVCWithModel(
    const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<SessionHistory>& session) {
  auto* inputs = dynamic_cast<ConversationScreenInputs*>(screen.get());
  if (!inputs) return;
  const std::string id = std::to_string(session->userId);
  auto found =
      relations::RelationReads::publicAccount(id, session->kind() == ConversationKind::ServiceAccount ? 1 : 2);
  inputs->publicModel = found ? found : SVModelPublic::createWithDictionary({{"publicId", id}});
  inputs->chatModel =
      found ? ConversationScreenInputs::kKnownTarget : ConversationScreenInputs::kTargetFromId;
  inputs->chatType = fromWire<ConversationKind>(session->sessionType).value_or(ConversationKind::ServiceAccount);
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void SVKPRecentlyMainViewController::openSubscriptions() {
  chat::ChatManager::markSubscriptionsSeen();
  auto list = ui::ViewController::make<SVKPRecentlyMainViewController>();
  list->setTitle(kSubscriptionTitle);
  list->isSubscriptionAccounts = true;
  list->setHidesBottomBarWhenPushed(true);
  list->tableArray = subcriptionAccoutsArr_;
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void SVKPRecentlyMainViewController::tableViewTouchesBegan(ui::TableView&, const ui::TouchSet&,
                                                           const std::shared_ptr<ui::Event>&) {
  shouldJoin_ = !cellIOpen;
  closeOpenMenu();  // this touch only closes the open menu
}

void SVKPRecentlyMainViewController::tableViewTouchesEnded(ui::TableView& tableView,
                                                           const ui::TouchSet& touches,
                                                           const std::shared_ptr<ui::Event>&) {
  if (!shouldJoin_ || touches.empty()) return;
  const ui::Point at = touches.front()->locationInView(tableView_);
  if (auto path = tableView.indexPathForRowAtPoint(at)) didSelectRowAtIndexPath(tableView, *path);
}

void SVKPRecentlyMainViewController::tableviewScrollViewToTop() {
  auto visible = tableView_->indexPathsForVisibleRows();
  if (visible.empty()) return;
  const double offset = tableView_->contentOffset().y;
  std::size_t from = static_cast<std::size_t>(visible.front().row);
  if (tableView_->rectForRowAtIndexPath(visible.front()).origin.y <= offset) ++from;
  int target = 0;
  for (std::size_t i = from; i < tableArray->size(); ++i) {
    if (tableArray->at(i)->unreadMsg >= 1) {
      target = static_cast<int>(i);
      break;
    }
  }
  const auto& last = visible.back();
  const ui::Rect lastRect = tableView_->rectForRowAtIndexPath(last);
  if (static_cast<std::size_t>(last.row) + 1 == tableArray->size() &&
      offset + tableView_->frame().size.height >= lastRect.origin.y + lastRect.size.height) {
    target = 0;
  }
  if (tableArray->empty()) return;
  tableView_->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(target, 0),
                                     ui::TableViewScrollPosition::Top, true);
}
