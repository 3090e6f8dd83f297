/*
 * Shows a growing list of found people and lets the user open one of them or start a friend
 * request. viewDidLoad copies the opener's first page into dataArray_, which feeds the table, and
 * finishRequestDatas appends later pages to it. totalPage_ and requestType_ decide which page
 * getFriendInfoWithText asks for, so the load-more methods set them before calling it. Replies and
 * failures arrive through the request delegate and are told apart by the request's type.
 */
#include "relations/screens/search/SVURAddFriendViewController.h"

#include "common/alerts/SVMessage.h"
#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURAddFriendDataController.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

SVURAddFriendViewController::~SVURAddFriendViewController() {
  // dataCtl_ is still empty if the view never loaded. The delegate is cleared before the cancel,
  // so that cancelling cannot call back into a screen that is being destroyed.
  if (dataCtl_) {
    dataCtl_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    dataCtl_->cancelRequests();
  }
}

void SVURAddFriendViewController::viewDidLoad() {
  SVRefreshAndLoadMoreViewController::viewDidLoad();
  auto screenSelf = self<SVURAddFriendViewController>();
  // Page and friend requests go through dataCtl_, which exists from here on, so neither may be
  // started before the view has loaded.
  dataCtl_ = SVURAddFriendDataController::create();
  dataCtl_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(screenSelf));
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(screenSelf, &SVURAddFriendViewController::clickLeftButton);
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto table = tableView();
  table->setFrame(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  table->setBackgroundColor(ui::Color::clear());
  table->setSeparatorColor(ui::Color::clear());
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(screenSelf));
  // The vector is copied but the person objects are shared. Appended pages leave getData_ as it
  // was, and a setGetData call after this point no longer reaches the table.
  dataArray_ = getData_;
  table->reloadData();
  // The people handed over count as page 1, so the first load-more asks for page 2.
  totalPage_ = 1;
  setHeadRefreshEnabled();
}

void SVURAddFriendViewController::clickLeftButton() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---- Pages ----------------------------------------------------------------------

void SVURAddFriendViewController::loadMoreDadaRequest() {
  SVRefreshAndLoadMoreViewController::loadMoreDadaRequest();
  // The number rises before the request goes out and is not lowered on failure, which
  // resendMoreDataRequest relies on. requestType_ 1 then keeps getFriendInfoWithText from setting
  // the page back to 1.
  totalPage_ += 1;
  requestType_ = 1;
  getFriendInfoWithText(lastSearchText_);
}

void SVURAddFriendViewController::resendMoreDataRequest() {
  // Names the base class version because this class's own would raise totalPage_ and skip the
  // failed page. If page 3 failed, totalPage_ is still 3 and page 3 is asked for again.
  SVRefreshAndLoadMoreViewController::loadMoreDadaRequest();
  requestType_ = 1;
  getFriendInfoWithText(lastSearchText_);
}

void SVURAddFriendViewController::getFriendInfoWithText(const std::string& text) {
  // requestType_ is 0 until the first load-more, and a direct call in that state starts at page 1.
  // Afterwards the page is whatever the caller left in totalPage_.
  if (requestType_ == 0) totalPage_ = 1;
  // The text goes as typed: the request layer escapes the query once.
  const rt::Json params{{"userName", text}, {"pageSize", std::to_string(kPageSize)}, {"page", std::to_string(totalPage_)}};
  showWaitingWithTitle(kWaiting, markView(), true);
  dataCtl_->getMoreListDataWithDictionary(params);
}

// ---- Table ----------------------------------------------------------------------

int SVURAddFriendViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(dataArray_.size());
}

std::optional<double> SVURAddFriendViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURAddFriendViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVURAddFriendTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) cell = SVURAddFriendTableViewCell::create(kCellId);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A reused cell still carries the values of the row it showed before, so delegate, index and
  // model are set on each use.
  cell->setDelegate(std::static_pointer_cast<SVURAddFriendTableViewCellDelegate>(self<SVURAddFriendViewController>()));
  cell->setIndex(indexPath.row);
  // No range check is needed: once the view has loaded, dataArray_ only grows, and the table is
  // reloaded after it does.
  cell->setModel(dataArray_[row]);
  // Works on a copy of the list, since removing views while walking the live one would disturb the
  // loop. The line from an earlier use is known by its height alone, so another view 0.5 high
  // placed directly in the content view would go too.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) {
    if (view->frame().height() == 0.5) view->removeFromSuperview();
  }
  // The last row's line starts at the left edge, the others at 65. When a page is appended, the
  // former last row gets its indented line through the full reload.
  const bool last = row + 1 == dataArray_.size();
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(last ? ui::RectMake(0, 54, 320, 0.5) : ui::RectMake(65, 54, 320, 0.5));
  cell->contentView()->addSubview(line);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  return cell;
}

void SVURAddFriendViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataArray_.size()) return;
  // The personal space page belongs to the me pages: made by its typed
  // name, handed the person's id.
  const std::string userId = relations::textOf(dataArray_[row]->userId);
  // The id is copied into a string first, so the new screen does not depend on the record in
  // dataArray_.
  auto page = ui::makeScreen(PersonalSpaceInputs::kScreen, [&](PersonalSpaceInputs& inputs) { inputs.userID = userId; });
  auto navigation = navigationController();
  if (!page || !navigation) return;
  page->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(page, true);
}

// ---- Friend request -------------------------------------------------------------

void SVURAddFriendViewController::clickAddButtonWithData(const std::shared_ptr<SVURUserInfoModel>& data, int index) {
  // Keeps the row for clickSendButtonWithText, which is handed no index of its own.
  lastSelectIndex_ = index;
  auto verify = ui::ViewController::make<SVURVerifyViewController>();
  verify->setAddRelationType(SVURVerifyViewController::kAddFriend);
  verify->setSourceInfo(data);
  verify->setDelegate(std::static_pointer_cast<SVAddRelationViewDelegate>(self<SVURAddFriendViewController>()));
  if (auto navigation = navigationController()) navigation->pushViewController(verify, true);
}

void SVURAddFriendViewController::clickSendButtonWithText(const std::string& text, int code) {
  (void)code;
  // The index was stored at an earlier tap and starts at 0, so it is checked against the present
  // list; with an empty list even 0 is rejected.
  if (lastSelectIndex_ < 0 || static_cast<std::size_t>(lastSelectIndex_) >= dataArray_.size()) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  const auto& person = dataArray_[static_cast<std::size_t>(lastSelectIndex_)];
  // A person without an id is sent with an empty string as frienduserId, so the key is present in
  // either case.
  dataCtl_->sendAddFriendRequestWithDictionary(
      {{"frienduserId", person->userId.value_or(rt::Json(""))}, {"verifymsg", text}});
}

// ---- Replies --------------------------------------------------------------------

void SVURAddFriendViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // At once: a message panel shown below takes its place.
  hide(false);
  if (!request) return;
  if (request->type() == SVURAddFriendDataController::kSearchByNameType) {
    // A result of another type gives no page and is treated like an empty one.
    auto page = result.objectAs<SVURUserInfoModels>();
    bool added = false;
    if (page) {
      for (const auto& item : page->items()) {
        if (auto person = std::dynamic_pointer_cast<SVURUserInfoModel>(item)) {
          dataArray_.push_back(person);
          added = true;
        }
      }
    }
    if (added) tableView()->reloadData();
    // The end is seen by a page that adds no one, not by a short page. With 13 people, page 2
    // brings 3 and still counts as a page; page 3 brings none and ends the loading.
    loadMoreDadaFinishedWithType(added ? kLoadMorePage : kLoadMoreNoMore);
  } else if (request->type() == SVURAddFriendDataController::kFriendRequestType) {
    const rt::Json& reply = result.dictionary();
    const rt::Json& ret = rt::valueForKey(reply, "ret");
    // A missing or null ret counts as success, as 0 does. A reply with ret 1 shows its own msg in
    // place of kApplied.
    const bool refused = !ret.is_null() && rt::intValue(ret) != 0;
    showErrorWithTitle(refused ? rt::stringValue(rt::valueForKey(reply, "msg")) : kApplied, markView(), true);
  }
}

void SVURAddFriendViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)userInfo;
  // At once: a message panel shown below takes its place.
  hide(false);
  // Shown before the request is checked, so a failure without a request is still reported. The
  // alert text is the status's domain, or empty when there is no status.
  SVMessage::showDeviceSelectWithTag(100, kFailedTitle, {}, error ? error->domain() : std::string(), nullptr);
  if (!request) return;
  if (request->type() == SVURAddFriendDataController::kSearchByNameType) {
    // The footer must leave its loading state here; totalPage_ stays as it is, so a retry asks for
    // the same page.
    loadMoreDadaFinishedWithType(kLoadMoreFailed);
  } else if (request->type() == SVURAddFriendDataController::kFriendRequestType) {
    showErrorWithTitle(kFailedTitle, markView(), true);
  }
}
