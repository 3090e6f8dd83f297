#include "relations/screens/legacy/SVVerifyNotificationViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/base/ControlActions.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "common/widgets/SVBadgeView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/app/Localized.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/screens/legacy/LegacyNoticeFields.h"
#include "relations/screens/legacy/SVHomeworkNotificationCell.h"
#include "relations/screens/legacy/SVSystemNotificationShowViewController.h"
#include "relations/screens/legacy/SVVerifyCommitViewController.h"
#include "relations/screens/legacy/SVVerifyNotificationCell.h"

namespace {

struct NoticeSection {
  const char* key;
  const char* title;
  std::vector<int> types;
};

const std::vector<NoticeSection>& noticeSections() {
  static const std::vector<NoticeSection> sections = {
      {"0", "作业通知", {1}},
      {"1", "系统消息", {14}},
      {"2", "家人验证", {8, 9, 11}},
      {"3", "好友验证", {2, 3, 10}},
      {"4", "班级验证", {4, 5, 6, 7, 12, 13}},
      {"5", "群验证", {15, 16, 17, 18, 19}},
      {"6", "校园公告", {20}},
      {"7", "安全知识竞赛消息", {22}},
  };
  return sections;
}

const NoticeSection* noticeSection(const std::string& key) {
  for (const auto& section : noticeSections())
    if (key == section.key) return &section;
  return nullptr;
}

const char* const kLegacyHomeworkCellId = "homeworkCell";
const char* const kLegacyVerifyCellId = "verifyCell";

// An address without a web prefix gets "http://".
std::string noticeAbsoluteUrl(const std::string& url) {
  if (url.starts_with("http://") || url.starts_with("https://")) return url;
  return "http://" + url;
}

bool noticeHasKey(const rt::Json& dict, const char* key) { return dict.is_object() && dict.contains(key); }

}  // namespace

std::shared_ptr<SVVerifyNotificationViewController> SVVerifyNotificationViewController::createWithCategory(
    int category) {
  auto screen = std::make_shared<SVVerifyNotificationViewController>();
  screen->initWithCategory(category);
  return screen;
}

SVVerifyNotificationViewController::~SVVerifyNotificationViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVVerifyNotificationViewController::init() {
  SVUIViewController::init();
  std::vector<std::string> keys;
  for (const auto& section : noticeSections()) keys.push_back(section.key);
  setUpSections(keys);
  observe();
}

void SVVerifyNotificationViewController::initWithCategory(int category) {
  SVUIViewController::init();
  std::vector<std::string> keys;
  if (category == 1) keys = {"0"};
  if (category == 20) keys = {"6"};
  setUpSections(keys);
  if (!keys.empty()) topTitle_ = noticeSection(keys.front())->title;
  isHiddenRightButton_ = true;
  showSingleGroup_ = true;
  observe();
}

void SVVerifyNotificationViewController::setUpSections(const std::vector<std::string>& keys) {
  keyArr_ = keys;
  isShowList_.assign(keys.size(), true);
  for (const auto& key : keys) dicOfDatasource_[key];
}

void SVVerifyNotificationViewController::observe() {
  auto& centre = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVVerifyNotificationViewController> weak =
      std::static_pointer_cast<SVVerifyNotificationViewController>(shared_from_this());
  auto reload = [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) {
      screen->loadMydata();
      screen->reloadTable();
    }
  };
  centre.addObserver(this, kMessageNotification, nullptr, reload);
  centre.addObserver(this, SVVerifyRequest::kFinishNotification, nullptr, reload);
  centre.addObserver(this, SVVerifyNotificationCell::kAgreeClick, nullptr, [weak](const rt::Notification& note) {
    auto screen = weak.lock();
    auto cell = std::dynamic_pointer_cast<SVVerifyNotificationCell>(note.object);
    if (screen && cell) screen->agreeClick(cell);
  });
  centre.addObserver(this, kReadCountChange, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->refreshAllBadges();
  });
}

void SVVerifyNotificationViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  loadMydata();
  auto self = std::static_pointer_cast<SVVerifyNotificationViewController>(shared_from_this());
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  const std::string title = rt::tr(topTitle_);
  setTitle(title);
  setBarTitle(title);
  setBarLeftTarget(self, &SVVerifyNotificationViewController::back);

  clearButton_ = ui::Button::create({{0, 0}, {60, 44}});
  clearButton_->setTitle("全部清空", ui::ControlStateNormal);
  clearButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  clearButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  onTouchUpInside(clearButton_, self, &SVVerifyNotificationViewController::clearAll);
  clearButton_->setHidden(isHiddenRightButton_);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(clearButton_));

  const double screenHeight = ui::Screen::mainScreen().bounds().size.height;
  tableView_ = ui::TableView::create({{0, 64}, {root->bounds().size.width, screenHeight - 64}});
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  root->addSubview(tableView_);

  notDataImageView_ = ui::ImageView::create(ui::Image::named("nothing.png"));
  const ui::Size table = tableView_->bounds().size;
  notDataImageView_->setCenter({table.width / 2, table.height / 2});
  tableView_->addSubview(notDataImageView_);
  reloadTable();
}

void SVVerifyNotificationViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::vector<int> SVVerifyNotificationViewController::typesOf(const std::string& key) const {
  const auto* section = noticeSection(key);
  return section ? section->types : std::vector<int>{};
}

const std::vector<std::shared_ptr<SVNotification>>& SVVerifyNotificationViewController::rowsOf(
    const std::string& key) const {
  static const std::vector<std::shared_ptr<SVNotification>> none;
  auto found = dicOfDatasource_.find(key);
  return found == dicOfDatasource_.end() ? none : found->second;
}

std::shared_ptr<SVBadgeView> SVVerifyNotificationViewController::badgeOf(const std::string& key) const {
  auto found = dicOfNotReadLabel_.find(key);
  return found == dicOfNotReadLabel_.end() ? nullptr : found->second;
}

void SVVerifyNotificationViewController::loadMydata() {
  std::vector<int> seen;
  if (showSingleGroup_) {
    for (const auto& key : keyArr_)
      for (int type : typesOf(key)) seen.push_back(type);
  }
  // No types: every notice is stamped seen.
  if (!showSingleGroup_ || !seen.empty())
    relations::withRelationsManager([&](relations::RelationsManager& manager) { manager.stampOlderNoticesSeen(seen); });
  for (const auto& key : keyArr_) dicOfDatasource_[key] = relations::RelationReads::olderNotices(typesOf(key));
}

void SVVerifyNotificationViewController::reloadTable() {
  if (!tableView_) return;
  dicOfNotReadLabel_.clear();
  tableView_->reloadData();
}

void SVVerifyNotificationViewController::forgetBadge(const std::string& key) { dicOfNotReadLabel_.erase(key); }

void SVVerifyNotificationViewController::refreshAllBadges() {
  for (const auto& [key, badge] : dicOfNotReadLabel_)
    badge->setCount(relations::RelationReads::olderUnreadCount(typesOf(key)));
}

int SVVerifyNotificationViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) {
  bool any = false;
  for (const auto& key : keyArr_) any = any || !rowsOf(key).empty();
  if (notDataImageView_) notDataImageView_->setHidden(any);
  return static_cast<int>(keyArr_.size());
}

int SVVerifyNotificationViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  if (!isShowList_.at(section)) return 0;
  return static_cast<int>(rowsOf(keyArr_.at(section)).size());
}

std::optional<double> SVVerifyNotificationViewController::heightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                  const ui::IndexPath& /*path*/) {
  return kRowHeight;
}

std::optional<double> SVVerifyNotificationViewController::heightForHeaderInSection(ui::TableView& /*tableView*/,
                                                                                   int section) {
  if (showSingleGroup_) return 0.0;
  return rowsOf(keyArr_.at(section)).empty() ? 0.0 : kHeaderHeight;
}

std::shared_ptr<ui::View> SVVerifyNotificationViewController::viewForHeaderInSection(ui::TableView& /*tableView*/,
                                                                                     int section) {
  if (showSingleGroup_) return nullptr;
  const std::string& key = keyArr_.at(section);
  const auto& rows = rowsOf(key);
  if (rows.empty()) return nullptr;
  const double width = ui::Screen::mainScreen().bounds().size.width;
  auto header = ui::Button::create({{0, 0}, {width, kHeaderHeight}});
  header->setBackgroundColor(ui::Color::whiteColor());
  header->setTag(section);
  std::weak_ptr<SVVerifyNotificationViewController> weak =
      std::static_pointer_cast<SVVerifyNotificationViewController>(shared_from_this());
  header->addTarget(this, [weak, section](ui::Control&) {
    if (auto screen = weak.lock()) screen->headerClick(section);
  }, ui::ControlEventTouchUpInside);

  auto arrow = ui::ImageView::create(ui::Image::named("contact_turn.png"));
  arrow->setFrame({{15, 17}, {11, 11}});
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  if (isShowList_.at(section)) arrow->setTransform(ui::AffineTransform::makeRotation(std::numbers::pi / 2));
  header->addSubview(arrow);

  auto line = ui::View::create({{0, 47.5}, {320, 0.5}});
  line->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
  header->addSubview(line);

  auto title = ui::Label::create({{40, 0}, {200, kHeaderHeight}});
  title->setTag(section);
  title->setFont(ui::Font::boldSystemFont(16));
  title->setTextColor(ui::Color::black());
  title->setBackgroundColor(ui::Color::clear());
  title->setText(std::string(noticeSection(key)->title) + " ( " + std::to_string(rows.size()) + " )");
  header->addSubview(title);

  auto badge = ui::View::make<SVBadgeView>({{view()->bounds().size.width - 40, 16}, {18, 18}});
  dicOfNotReadLabel_[key] = badge;
  badge->setCount(relations::RelationReads::olderUnreadCount(typesOf(key)));
  header->addSubview(badge);
  return header;
}

std::shared_ptr<ui::TableViewCell> SVVerifyNotificationViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const std::string& key = keyArr_.at(indexPath.section);
  const auto& rows = rowsOf(key);
  const auto& row = rows.at(indexPath.row);
  const bool last = indexPath.row + 1 == static_cast<int>(rows.size());
  if (key == "0") {
    auto cell = std::dynamic_pointer_cast<SVHomeworkNotificationCell>(
        tableView.dequeueReusableCellWithIdentifier(kLegacyHomeworkCellId));
    if (!cell) {
      cell = SVHomeworkNotificationCell::create(kLegacyHomeworkCellId);
      cell->setBackgroundColor(ui::Color::whiteColor());
    }
    cell->setHomeworkNotification(row);
    cell->setIsLastRow(last);
    cell->loadData();
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<SVVerifyNotificationCell>(tableView.dequeueReusableCellWithIdentifier(kLegacyVerifyCellId));
  if (!cell) cell = SVVerifyNotificationCell::create(kLegacyVerifyCellId);
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
  cell->setNotification(row);
  cell->setIsLastRow(last);
  cell->loadData();
  return cell;
}

void SVVerifyNotificationViewController::headerClick(int section) {
  if (section < 0 || section >= static_cast<int>(keyArr_.size())) return;
  isShowList_[section] = !isShowList_[section];
  forgetBadge(keyArr_[section]);
  tableView_->reloadSections(ui::IndexSet{section}, ui::TableViewRowAnimation::Automatic);
  if (!isShowList_[section]) return;
  const ui::Rect header = tableView_->rectForHeaderInSection(section);
  const double rows = static_cast<double>(rowsOf(keyArr_[section]).size());
  const double tableHeight = tableView_->frame().size.height;
  double y = header.origin.y;
  if (header.size.height + kRowHeight * rows < tableHeight)
    y = header.origin.y - (tableHeight - kRowHeight * rows - header.size.height);
  y = std::max(0.0, std::trunc(y));
  tableView_->setContentOffset({0, y}, true);
}

void SVVerifyNotificationViewController::markRead(const std::shared_ptr<SVNotification>& row,
                                                  const std::shared_ptr<ui::TableViewCell>& cell) {
  if (row->isRead) return;
  relations::withRelationsManager([&](relations::RelationsManager& manager) { manager.markOlderNoticeRead(*row); });
  if (auto homework = std::dynamic_pointer_cast<SVHomeworkNotificationCell>(cell)) {
    homework->isNotReadTag()->setHidden(true);
  } else if (auto verify = std::dynamic_pointer_cast<SVVerifyNotificationCell>(cell)) {
    verify->isNotReadTag()->setHidden(true);
  }
}

void SVVerifyNotificationViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const std::string key = keyArr_.at(indexPath.section);
  auto row = rowsOf(key).at(indexPath.row);
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  markRead(row, cell);
  if (key == "1") {
    openSystemNotice(row);
  } else if (key == "6") {
    openCampusNotice(row);
  } else if (key == "0") {
    openHomework(row);
  } else {
    auto detail = ui::ViewController::make<SVVerifyCommitViewController>();
    detail->setNotification(row);
    // No row carries a purpose text.
    detail->setPurposeString("");
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
  }
}

void SVVerifyNotificationViewController::openBrowser(const std::string& title, const std::string& url,
                                                     bool hideSafari) {
  auto browser = ui::ViewController::make<SVHomeworkShowViewController>();
  browser->topViewTitle = title;
  browser->hiddenSafairButton = hideSafari;
  browser->urlString = url;
  browser->notEncodeUrl = true;
  if (auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

void SVVerifyNotificationViewController::openSystemNotice(const std::shared_ptr<SVNotification>& row) {
  const rt::Json first = legacy_notice::arrayElement(row->msgDesc, 0);
  if (!noticeHasKey(first, "action")) return;
  if (rt::intValue(first["action"]) == 1) {
    if (!noticeHasKey(first, "msgUrl")) return;
    auto jump = SVCommonServe::getLoginJumpUrlStringWithUrl(rt::stringValue(first["msgUrl"]));
    if (!jump) return;
    openBrowser("", *jump, false);
    return;
  }
  auto detail = ui::ViewController::make<SVSystemNotificationShowViewController>();
  detail->setTitle("系统通知");
  const rt::Json sender = legacy_notice::arrayElement(row->sendUserInfo, 0);
  if (noticeHasKey(sender, "avatar")) detail->setAvatar(rt::stringValue(sender["avatar"]));
  std::string message = row->msgTitle.value_or("");
  if (noticeHasKey(first, "msgContent")) message = rt::stringValue(first["msgContent"]);
  detail->setMessage(message);
  const rt::Json time = legacy_notice::arrayElement(row->msgTime, 0);
  detail->setMessageTiems(
      legacy_notice::formatted(legacy_notice::dateFromMilliseconds(time), "yyyy年MM月dd日 HH:mm"));
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void SVVerifyNotificationViewController::openCampusNotice(const std::shared_ptr<SVNotification>& row) {
  const rt::Json first = legacy_notice::arrayElement(row->msgDesc, 0);
  if (!noticeHasKey(first, "msgUrl")) return;
  openBrowser("校园公告", rt::stringValue(first["msgUrl"]), true);
}

void SVVerifyNotificationViewController::openHomework(const std::shared_ptr<SVNotification>& row) {
  const std::int64_t me = rt::UserDefaults::standard().integerForKey("userId");
  std::optional<std::string> address;
  bool matched = false;
  rt::Json receivers = rt::parseJson(row->receiveUserInfo.value_or("")).value_or(rt::Json());
  if (receivers.is_array()) {
    for (const auto& receiver : receivers) {
      if (!noticeHasKey(receiver, "userId") || rt::longLongValue(receiver["userId"]) != me) continue;
      const rt::Json second = legacy_notice::arrayElement(row->msgDesc, 1);
      if (noticeHasKey(second, "action") && rt::intValue(second["action"]) == 1 && noticeHasKey(second, "msgUrl")) {
        matched = true;
        address = SVCommonServe::getLoginJumpUrlStringWithUrl(noticeAbsoluteUrl(rt::stringValue(second["msgUrl"])));
      }
      break;
    }
  }
  if (!matched) {
    const rt::Json first = legacy_notice::arrayElement(row->msgDesc, 0);
    if (noticeHasKey(first, "action") && rt::intValue(first["action"]) == 1 && noticeHasKey(first, "msgUrl"))
      address = noticeAbsoluteUrl(rt::stringValue(first["msgUrl"]));
  }
  if (!address) return;
  openBrowser("作业", *address, true);
}

void SVVerifyNotificationViewController::agreeClick(const std::shared_ptr<SVVerifyNotificationCell>& cell) {
  if (!tableView_) return;
  auto path = tableView_->indexPathForCell(cell);
  if (!path) return;
  auto row = rowsOf(keyArr_.at(path->section)).at(path->row);
  const rt::Json sender = legacy_notice::arrayElement(row->sendUserInfo, 0);
  const rt::Json desc = legacy_notice::arrayElement(row->msgDesc, 0);
  auto request = SVVerifyRequest::shareVerifyRequest();
  // The older answer names only the notice; the ids the rows carry decide
  // whether it can be answered at all.
  bool send = false;
  switch (row->msgType) {
    case 2:
      send = true;
      break;
    case 4:
      send = noticeHasKey(desc, "msgUrl") && noticeHasKey(desc, "type") && noticeHasKey(sender, "userId");
      break;
    case 6:
      send = noticeHasKey(desc, "msgUrl") && noticeHasKey(desc, "type");
      break;
    case 8:
      send = noticeHasKey(desc, "type");
      break;
    case 16:
      request->sendRequestDealWithSVNotificationAgree(true, row);
      break;
    default:
      break;
  }
  if (send) request->sendAgreeOrDisagreeRequestWithType(0, row);
  markRead(row, cell);
}

bool SVVerifyNotificationViewController::canEditRowAtIndexPath(ui::TableView& /*tableView*/,
                                                               const ui::IndexPath& /*path*/) {
  return true;
}

void SVVerifyNotificationViewController::commitEditingStyle(ui::TableView& tableView,
                                                            ui::TableViewCellEditingStyle style,
                                                            const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  const std::string key = keyArr_.at(indexPath.section);
  auto& rows = dicOfDatasource_[key];
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return;
  const auto notice = rows[indexPath.row];
  rows.erase(rows.begin() + indexPath.row);
  forgetBadge(key);
  tableView.reloadSections(ui::IndexSet{indexPath.section}, ui::TableViewRowAnimation::Automatic);
  relations::withRelationsManager([&](relations::RelationsManager& manager) { manager.deleteOlderNotice(*notice); });
}

void SVVerifyNotificationViewController::clearAll() {
  std::size_t total = 0;
  for (const auto& key : keyArr_) total += rowsOf(key).size();
  if (total == 0) return;
  auto alert = ui::AlertView::create("提示", "确定删除所有通知吗？",
                                     std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消",
                                     {"确定"});
  alert->show();
}

void SVVerifyNotificationViewController::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  if (buttonIndex != 1) return;
  for (auto& [key, rows] : dicOfDatasource_) rows.clear();
  relations::withRelationsManager([](relations::RelationsManager& manager) { manager.deleteAllOlderNotices(); });
  reloadTable();
}
