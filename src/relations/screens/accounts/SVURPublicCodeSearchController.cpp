/*
 * Keeps two lists: the recommended one in the main table, asked for on each appearance, and the
 * keyword results in the search overlay's table. Replies for both come to finishRequestDatas,
 * which tells them apart by the "search" key in userInfo and fills defaultModels_ or models_. The
 * flag getResultByIdSucess_ decides whether a keyword reply is added to models_ or replaces it.
 * viewDidLoad has to run first, since it creates the data controller and the overlay that the
 * other steps use without a check.
 */
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "common/navigation/InformationScreenInputs.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/accounts/SVURPublicSearchCell.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/search/SVURGroupSearchParam.h"
#include "request/core/SVRequestConnection.h"

namespace {

// Values of request->type() that the two reply handlers accept. Type 42 serves both the
// recommended accounts and the keyword search, so the type alone cannot tell those replies apart;
// groups use 15 for keywords and 16 for the school's list.
constexpr std::int32_t kSearchAccountsType = 42;
constexpr std::int32_t kSearchGroupsType = 15;
constexpr std::int32_t kSchoolGroupsType = 16;

// Gives an empty string for an item that is not a group or has no name. Such an item cannot match
// a keyword, because searchWithKeyWord turns empty keywords away.
std::string searchGroupName(const std::shared_ptr<ModelObject>& item) {
  auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
  return group && group->groupName ? rt::stringValue(*group->groupName) : std::string();
}

}  // namespace

// Both members are made in viewDidLoad, so they are null if the view was never loaded. They are
// shared pointers handed out by getters and may outlive the screen, hence the requests are
// cancelled and the delegates cleared here.
SVURPublicCodeSearchController::~SVURPublicCodeSearchController() {
  if (datasController_) {
    datasController_->cancelRequests();
    datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
  }
  if (searchDisplay_) searchDisplay_->setDelegate({});
}

bool SVURPublicCodeSearchController::isNumber(const std::string& text) {
  // Works byte by byte, so any Chinese character in UTF-8 makes it false: "123" is true, "12a" is
  // false.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Turns pubType into the kind's name and the code sent with account searches. Note that 3, both
// kinds, is sent as 0. It has to run before the search bar's placeholder is built from selfTitle_.
void SVURPublicCodeSearchController::loadTitleStringAndSearchKey() {
  switch (pubType) {
    case 1: selfTitle_ = "服务号"; searchKeyCode_ = 1; break;
    case 2: selfTitle_ = "订阅号"; searchKeyCode_ = 2; break;
    case 3: selfTitle_ = "公众号"; searchKeyCode_ = 0; break;
    default: searchKeyCode_ = 0; break;
  }
}

// The list's class follows the kind asked for, so callers get a typed list with no items instead
// of null.
std::shared_ptr<SVModels> SVURPublicCodeSearchController::emptyList(bool accounts) const {
  if (accounts) return std::static_pointer_cast<SVModels>(SVModel::make<SVModelPublics>());
  return std::static_pointer_cast<SVModels>(SVModel::make<SVModelGroupInfos>());
}

void SVURPublicCodeSearchController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURPublicCodeSearchController>();
  page_ = 1;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, screen.height() - 64), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexColor(ui::Color::red());
  tableView_->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  loadTitleStringAndSearchKey();

  searchBar_ = ui::View::make<SVURSearchBar>(ui::RectMake(0, 0, screen.width(), 44));
  // With pubType 1 the account text becomes "请输入服务号或服务号ID"; the {0} index uses the one argument
  // twice.
  searchBar_->setPlaceholder(searchType != 0 ? std::string("请输入群组名或群组ID")
                                             : fmt::format("请输入{0}或{0}ID", selfTitle_));
  searchBar_->setBarTintColor(ui::Color::whiteColor());
  searchBar_->setTintColor(ui::Color::rgb255(0, 183, 0));
  searchBar_->layer().setBorderWidth(1);
  searchBar_->layer().setBorderColor(ui::Color::whiteColor());
  tableView_->setTableHeaderView(searchBar_);
  searchDisplay_ = SVURSearchDisplayController::create(searchBar_, self);
  searchDisplay_->setDelegate(std::static_pointer_cast<SVURSearchDisplayControllerDelegate>(self));
  noResultLabel_ = ui::Label::create(ui::RectMake(0, 60, 320, 30));
  noResultLabel_->setTextAlignment(ui::TextAlignment::Center);
  noResultLabel_->setTextColor(ui::Color::gray());
  // The label must be a direct subview of the results table, because setNoResult and
  // blankResultLabels find it by walking that table's subviews.
  searchDisplay_->searchTableView()->addSubview(noResultLabel_);

  setBarTitle(title());
  setBarLeftTarget(self, &SVURPublicCodeSearchController::back);
  models_ = emptyList(true);
  datasController_ = SVURContactDatasController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self));
}

void SVURPublicCodeSearchController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVURPublicCodeSearchController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Sets the flags for the recommended request. With getResultByIdSucess_ true, a failure of that
  // request leaves the keyword results as they are.
  getResultsByKey_ = false;
  getResultByIdSucess_ = true;
  if (searchType != 0) {
    const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
    const std::string school = rt::stringValue(rt::valueForKey(settings, "svSchoolId"));
    // Without a school id no request goes out, and defaultModels_ keeps what it had.
    if (!school.empty()) {
      datasController_->searchSchoolGroup(rt::longLongValue(rt::Json(school)), nullptr, page_, kGroupPageSize,
                                          rt::Json::object());
    }
  } else {
    // The empty userInfo object has no "search" key, which is what sends the reply to the
    // recommended list. The null keyword asks for the list without a search text.
    datasController_->searchPublicCode(searchKeyCode_, nullptr, 1, kAccountPageSize, rt::Json::object());
  }
}

void SVURPublicCodeSearchController::searchWithKeyWord(const std::string& keyWord) {
  // An empty keyword leaves the earlier results and flags untouched.
  if (keyWord.empty()) return;
  // The old results are dropped before the request goes out. This matters beyond the display: a
  // reply may be appended to models_, and old rows would then stay among the new ones.
  models_ = emptyList(searchType == 0);
  reloadResults();
  getResultsByKey_ = false;
  getResultByIdSucess_ = false;
  // Travels with the request and comes back with the reply, marking it as a keyword reply and
  // carrying the text that group names are compared with.
  const rt::Json userInfo{{"search", keyWord}};
  if (searchType != 0) {
    auto param = SVModel::make<SVURGroupSearchParam>();
    param->search = searchBar_->text();
    param->pagesize = kAccountPageSize;
    datasController_->searchGroup(param, userInfo);
  } else {
    datasController_->searchPublicCode(searchKeyCode_, keyWord, 1, kAccountPageSize, userInfo);
    // A keyword such as "abc" sets the flag, so its reply is appended to the emptied list and an
    // empty one shows the no-result text. With "123" the flag stays false: the reply replaces the
    // list and noResult_ is not touched.
    if (!isNumber(keyWord)) getResultByIdSucess_ = true;
  }
}

void SVURPublicCodeSearchController::setNoResult(bool noResult) {
  noResult_ = noResult;
  // False only stores the flag; the text itself is removed by blankResultLabels.
  if (!noResult) return;
  for (const auto& view : searchDisplay_->searchTableView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) label->setText(kNoResult);
  }
}

void SVURPublicCodeSearchController::blankResultLabels() {
  for (const auto& view : searchDisplay_->searchTableView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) label->setText("");
  }
}

// Resets the overlay: the label text, the flag and any rows left from the last search. A list that
// is already empty is kept and not redrawn.
void SVURPublicCodeSearchController::starShow() {
  blankResultLabels();
  noResult_ = false;
  if (models_ && models_->count() > 0) {
    models_ = emptyList(searchType == 0);
    reloadResults();
  }
}

void SVURPublicCodeSearchController::reloadResults() { searchDisplay_->dispalyResult(); }

void SVURPublicCodeSearchController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                        const rt::Json& userInfo, const RequestResult& result) {
  if (!request) return;
  const std::int32_t type = request->type();
  // Replies of other types are dropped before any flag or list changes.
  if (type != kSearchAccountsType && type != kSearchGroupsType && type != kSchoolGroupsType) return;
  getResultsByKey_ = true;
  auto reply = result.objectAs<SVModels>();
  // A result that is not a list counts as an empty one, so the code below can use reply without a
  // null check.
  if (!reply) reply = emptyList(type == kSearchAccountsType);
  // No "search" key means the recommended list. Returning here keeps models_ and the overlay out
  // of it.
  if (!userInfo.is_object() || !userInfo.contains("search")) {
    defaultModels_ = reply;
    tableView_->reloadData();
    return;
  }
  if (getResultByIdSucess_) {
    auto items = reply->items();
    if (type == kSearchGroupsType) {
      const std::string keyWord = rt::stringValue(userInfo["search"]);
      auto same = std::find_if(items.begin(), items.end(),
                               [&](const auto& item) { return searchGroupName(item) == keyWord; });
      // Swaps instead of shifting: for the keyword "abc", the names "ab", "b", "abc" become "abc",
      // "b", "ab". Only the first exact match moves.
      if (same != items.end()) std::iter_swap(items.begin(), same);
    }
    if (!models_) models_ = emptyList(type == kSearchAccountsType);
    for (const auto& item : items) models_->addObject(item);
  } else {
    models_ = reply;
  }
  reloadResults();
  // Counts the items of this reply, not those of models_, which may hold more.
  if (getResultByIdSucess_) setNoResult(reply->count() == 0);
}

void SVURPublicCodeSearchController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                        const rt::Json& userInfo,
                                                        const std::optional<rt::Status>& error) {
  (void)userInfo, (void)error;
  if (!request) return;
  const std::int32_t type = request->type();
  if (type != kSearchAccountsType && type != kSearchGroupsType && type != kSchoolGroupsType) return;
  // A failure also counts as an answer, so the flag does not mean that results came.
  getResultsByKey_ = true;
  // With the flag true nothing is cleared: after a non-digit account keyword, searchWithKeyWord
  // has already emptied the list.
  if (!getResultByIdSucess_) {
    models_ = emptyList(type == kSearchAccountsType);
    reloadResults();
  }
}

// Serves both tables; the caller passes the list that belongs to the table. The cell is dequeued
// from that same table, so the two keep separate reuse pools.
std::shared_ptr<ui::TableViewCell> SVURPublicCodeSearchController::cellFor(ui::TableView& table,
                                                                           const std::shared_ptr<SVModels>& list,
                                                                           int row) {
  auto cell = std::dynamic_pointer_cast<SVURPublicSearchCell>(
      table.dequeueReusableCellWithIdentifier(SVURPublicSearchCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVURPublicSearchCell>(ui::TableViewCellStyle::Default,
                                                         SVURPublicSearchCell::kReuseIdentifier);
  }
  // The sign is tested before the cast, since -1 as size_t would be a huge number. The row is
  // checked against the list as it is now.
  if (list && row >= 0 && static_cast<std::size_t>(row) < list->count()) {
    cell->setModel(std::dynamic_pointer_cast<SVModel>(list->objectAtIndex(static_cast<std::size_t>(row))));
  }
  return cell;
}

// Common to taps in both lists. A row that is no longer in the list, or a screen outside a
// navigation controller, opens nothing.
void SVURPublicCodeSearchController::open(const std::shared_ptr<SVModels>& list, int row) {
  if (!list || row < 0 || static_cast<std::size_t>(row) >= list->count()) return;
  auto navigation = navigationController();
  if (!navigation) return;
  auto model = std::dynamic_pointer_cast<SVModel>(list->objectAtIndex(static_cast<std::size_t>(row)));
  const InformationScreenInputs::PageType type = searchType != 0
                                                     ? InformationScreenInputs::kGroupPage
                                                     : InformationScreenInputs::kPublicAccountPage;
  InformationScreenInputs::push(
      navigation,
      [type, model](InformationScreenInputs& inputs) {
        inputs.type = type;
        inputs.model = model;
      },
      searchType != 0 ? "群详情" : "公众号");
}

int SVURPublicCodeSearchController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  // defaultModels_ is null until the first recommended reply, and the table is then empty.
  return defaultModels_ ? static_cast<int>(defaultModels_->count()) : 0;
}

std::shared_ptr<ui::TableViewCell> SVURPublicCodeSearchController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  return cellFor(tableView, defaultModels_, indexPath.row);
}

std::optional<double> SVURPublicCodeSearchController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::optional<double> SVURPublicCodeSearchController::heightForHeaderInSection(ui::TableView& tableView,
                                                                              int section) {
  (void)tableView, (void)section;
  return kHeaderHeight;
}

std::shared_ptr<ui::View> SVURPublicCodeSearchController::viewForHeaderInSection(ui::TableView& tableView,
                                                                                 int section) {
  (void)tableView, (void)section;
  // The view's height uses the same constant that heightForHeaderInSection returns, so the two
  // stay equal.
  auto header = ui::View::make<SVURContactSectionView>(ui::RectMake(0, 0, 320, kHeaderHeight));
  // For pubType 2 this gives "推荐订阅号".
  header->setTitle(searchType != 0 ? std::string("推荐群") : fmt::format("推荐{}", selfTitle_));
  return header;
}

void SVURPublicCodeSearchController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
  // Clears the highlight before the detail page opens, so the row is not still marked on return.
  tableView.deselectRowAtIndexPath(indexPath, true);
  open(defaultModels_, indexPath.row);
}

int SVURPublicCodeSearchController::numberOfSectionsInSearchTableView(ui::TableView& table) {
  (void)table;
  // All results sit in one section, which is why the callbacks below ignore the section number.
  return 1;
}

double SVURPublicCodeSearchController::searchTableViewHeightForHeaderInSection(ui::TableView& table, int section) {
  (void)table, (void)section;
  return kHeaderHeight;
}

std::shared_ptr<ui::View> SVURPublicCodeSearchController::searchTableViewViewForHeaderInSection(ui::TableView& table,
                                                                                               int section) {
  (void)table, (void)section;
  auto header = ui::View::make<SVURContactSectionView>(ui::RectMake(0, 0, 320, kHeaderHeight));
  header->setTitle("搜索结果:");
  return header;
}

int SVURPublicCodeSearchController::searchTableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  (void)table, (void)section;
  return models_ ? static_cast<int>(models_->count()) : 0;
}

double SVURPublicCodeSearchController::searchTableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
  (void)table, (void)path;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURPublicCodeSearchController::searchTableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Reads models_, the same list that gives the row count above, so rows and cells agree after
  // each reload.
  return cellFor(table, models_, path.row);
}

void SVURPublicCodeSearchController::searchTableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
  (void)table;
  open(models_, path.row);
}
