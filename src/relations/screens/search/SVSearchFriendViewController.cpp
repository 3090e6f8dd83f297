/*
 * Lets the user search for people by id or name, lists suggested people, and opens the screens for
 * joining a class, binding family and adding groups. Requests go out through dataCtl_ and come
 * back to finishRequestDatas or failedRequestDatas, which choose the work by request type.
 * Suggestions live in maybeDataArray_, which feeds the table; search hits live in dataArray_,
 * which goes to a separate results screen. lastSearchText_ and lastSelectIndex_ carry the query
 * and the chosen row over to the later reply or callback. init has to run before the view loads,
 * because it creates dataCtl_.
 */
#include "relations/screens/search/SVSearchFriendViewController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "common/alerts/SVMessage.h"
#include "common/navigation/PersonalSpaceInputs.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/classes/SVURAddClassViewController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/groups/SVURAddGroupViewController.h"
#include "relations/screens/search/SVURAddFriendViewController.h"
#include "relations/screens/search/SVURSearchAllTypeRelation.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURMayKonwDataModel.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The reply handlers switch on these values, so they must equal the types carried by the
// connections that dataCtl_ sends. A reply of another type hides the waiting panel and does
// nothing more.
constexpr std::int32_t kPeopleMayKnowType = 100;
constexpr std::int32_t kPeopleByNameType = 101;
constexpr std::int32_t kPeopleByAccountType = 102;
constexpr std::int32_t kPeopleFriendRequestType = 103;
const ui::Color kPeopleCaptionColor = ui::Color::rgb255(247, 247, 247);

// Decides whether a query is searched as an id. Accepts ASCII digits alone: "10086" passes, "12a"
// does not, and neither do full-width digits, whose UTF-8 bytes fall outside '0' to '9'. The empty
// check is needed because all_of is true for an empty range.
bool peopleAllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::shared_ptr<ui::Label> peopleCaption(const ui::Rect& frame, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setBackgroundColor(kPeopleCaptionColor);
  label->setTextColor(ui::Color::rgb255(136, 136, 136));
  label->setFont(ui::Font::systemFont(13));
  label->setText(text);
  return label;
}

}  // namespace

// The delegate is cleared before the requests are cancelled, so a cancellation cannot report back
// to a screen that is being destroyed. dataCtl_ is null if init never ran.
SVSearchFriendViewController::~SVSearchFriendViewController() {
  if (dataCtl_) {
    dataCtl_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    dataCtl_->cancelRequests();
  }
}

// Creates the request controller here and not in viewDidLoad, because maybeRequest uses dataCtl_
// without a null check as soon as the view loads.
void SVSearchFriendViewController::init() {
  SVBaseRefreshViewController::init();
  maybeDataArray_.clear();
  dataArray_.clear();
  dataCtl_ = SVURSearchRelationDataController::create();
  dataCtl_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVSearchFriendViewController>()));
}

void SVSearchFriendViewController::viewDidLoad() {
  SVBaseRefreshViewController::viewDidLoad();
  maybeRequest();
  loadSelfView();
}

// Runs on each return from a pushed screen as well: the rows are redrawn from the people already
// held, without a new request, and a search left in the bar is cleared.
void SVSearchFriendViewController::viewWillAppear(bool animated) {
  SVBaseRefreshViewController::viewWillAppear(animated);
  tableView()->reloadData();
  refreshSearchBar();
}

void SVSearchFriendViewController::loadSelfView() {
  auto screenSelf = self<SVSearchFriendViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(screenSelf, &SVSearchFriendViewController::clickLeftButton);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  // The height is the sum of the parts stacked below: 45 for the search bar, 24 for the id
  // caption, three buttons of 48 and 24 for the suggestions caption, 45 + 24 + 144 + 24 = 237.
  // Adding an entry means raising this value and the y of 213 used for mayKnow.
  auto header = ui::View::create(ui::RectMake(0, 0, screen.width(), 237));
  header->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  auto strip = ui::View::create(ui::RectMake(0, 0, screen.width(), 45));
  strip->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  header->addSubview(strip);
  searchBar_ = ui::View::make<SVURSearchBar>(ui::RectMake(0, 0, screen.width(), 45));
  searchBar_->setBarTintColor(ui::Color::clear());
  searchBar_->setShowsCancelButton(true);
  searchBar_->setPlaceholder(kPlaceholder);
  searchBar_->textField()->setBackground(
      ui::Image::named("main_searchBar_textField.png")->stretchableImage(5, 5));
  searchBar_->setDelegate(std::static_pointer_cast<SVURSearchBarDelegate>(screenSelf));
  strip->addSubview(searchBar_);

  const auto me = UserSession::currentUserId();
  myIdLabel_ = peopleCaption(ui::RectMake(0, 45, screen.width(), 24), fmt::format("    我的莱帕网ID: {}", me.value_or("")));
  header->addSubview(myIdLabel_);

  struct Entry {
    long tag;
    const char* title;
    const char* image;
  };
  // Each tag comes back through clickTypeButton, which chooses the screen to open, so a new entry
  // needs a branch there too.
  const Entry entries[] = {{kJoinClassTag, "申请加入班级", "addFriend_add.png"},
                           {kBindFamilyTag, "绑定家人", "addFriend_bang.png"},
                           {kAddGroupTag, "添加群组", "addqun_add"}};
  // Starts under the search bar and the id caption, 45 + 24. The buttons land at 69, 117 and 165,
  // and the last one ends at 213, where the next caption begins.
  double y = 69;
  for (const auto& entry : entries) {
    auto button = ui::Button::create(ui::RectMake(0, y, screen.width(), 48));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTag(entry.tag);
    button->setTitle(entry.title, ui::ControlStateNormal);
    button->setImage(ui::Image::named(entry.image), ui::ControlStateNormal);
    // On a 320-point width, the insets of 10 and 270 leave 40 points for the icon at the left
    // edge.
    button->setImageEdgeInsets({0, 10, 0, 270});
    button->setAdjustsImageWhenHighlighted(false);
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets({0, 20, 0, 10});
    button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    button->setTitleColor(ui::Color::rgb255(46, 94, 151), ui::ControlStateNormal);
    // The button belongs to this screen's view tree, so a strong capture in its handler would make
    // a cycle that keeps the screen alive.
    std::weak_ptr<SVSearchFriendViewController> weak = screenSelf;
    button->addTarget(this, [weak](ui::Control& control) {
      if (auto alive = weak.lock()) alive->clickTypeButton(control.tag());
    }, ui::ControlEventTouchUpInside);
    auto line = ui::ImageView::create(ui::Image::named("line2.png"));
    line->setFrame(ui::RectMake(0, 46.5, screen.width(), 0.5));
    button->addSubview(line);
    header->addSubview(button);
    y += 48;
  }

  auto mayKnow = peopleCaption(ui::RectMake(0, 213, screen.width(), 24), "    可能认识的人");
  // The caption is a label that holds changeButton_. It must accept touches itself, or taps would
  // not reach the button inside it.
  mayKnow->setUserInteractionEnabled(true);
  header->addSubview(mayKnow);
  changeButton_ = ui::Button::create(ui::RectMake(240, 0, 70, 24));
  changeButton_->setBackgroundColor(ui::Color::clear());
  changeButton_->setTitle("换一批", ui::ControlStateNormal);
  changeButton_->setTitleColor(ui::Color::rgb255(136, 136, 136), ui::ControlStateNormal);
  changeButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  changeButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  changContentImage_ = ui::ImageView::create(ui::Image::named("browser_shuaxin_normal.png"));
  changContentImage_->setFrame(ui::RectMake(40, 0.5, 20, 20));
  changeButton_->addSubview(changContentImage_);
  {
    std::weak_ptr<SVSearchFriendViewController> weak = screenSelf;
    changeButton_->addTarget(this, [weak](ui::Control&) {
      if (auto alive = weak.lock()) alive->changeContent();
    }, ui::ControlEventTouchUpInside);
  }
  mayKnow->addSubview(changeButton_);

  auto table = tableView();
  table->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setTableHeaderView(header);
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(screenSelf));

  // A transparent layer that catches taps outside the search bar while the user types. It starts
  // at 64 + 45 = 109 so that the bar stays reachable; on a 568-point screen it is 459 high.
  backGroundView_ = ui::View::create(ui::RectMake(0, 64 + 45, 320, screen.height() - 64 - 45));
  backGroundView_->setBackgroundColor(ui::Color::clear());
  backGroundView_->setUserInteractionEnabled(true);
  std::weak_ptr<SVSearchFriendViewController> weak = screenSelf;
  backGroundView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->backgroundTap();
      }));
  view()->addSubview(backGroundView_);
  // Kept behind the table until editing begins, because in front it would take the taps meant for
  // the rows and the header buttons.
  view()->sendSubviewToBack(backGroundView_);
}

void SVSearchFriendViewController::clickLeftButton() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVSearchFriendViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// ---- Search bar and touches -----------------------------------------------------

void SVSearchFriendViewController::searchBarTextDidBeginEditing(SVURSearchBar& bar) {
  // From here on a tap on the list area reaches backgroundTap, which ends the editing, and not a
  // row. The ways out of editing each send the layer back again.
  view()->bringSubviewToFront(backGroundView_);
  bar.setShowsCancelButton(true);
}

void SVSearchFriendViewController::searchBarSearchButtonClicked(SVURSearchBar& bar) {
  (void)bar;
  clickSearchButton();
}

void SVSearchFriendViewController::searchBarCancelButtonClicked(SVURSearchBar& bar) {
  (void)bar;
  refreshSearchBar();
}

void SVSearchFriendViewController::refreshSearchBar() {
  // The bar is built in loadSelfView together with the layer, so its presence also tells that
  // backGroundView_ exists.
  if (!searchBar_) return;
  // The layer over the list is in front only while the user types.
  view()->sendSubviewToBack(backGroundView_);
  searchBar_->textField()->resignFirstResponder();
  searchBar_->setShowsCancelButton(false);
  searchBar_->setText("");
}

void SVSearchFriendViewController::backgroundTap() { refreshSearchBar(); }

// Scrolling ends the editing but keeps the typed text, unlike refreshSearchBar, which empties the
// field.
void SVSearchFriendViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  (void)scrollView;
  searchBar_->setShowsCancelButton(false);
  if (searchBar_->textField()->isFirstResponder()) {
    searchBar_->textField()->resignFirstResponder();
    view()->sendSubviewToBack(backGroundView_);
  }
}

// ---- People the user may know ---------------------------------------------------

void SVSearchFriendViewController::maybeRequest() {
  refreshStart();
  showWaitingWithTitle(kWaiting, markView(), true);
  dataCtl_->getMayKnowRequestWithDictionary(rt::Json::object());
}

void SVSearchFriendViewController::refreshRequest() { maybeRequest(); }

void SVSearchFriendViewController::changeContent() {
  // One spin however often the button is tapped: the key holds one animation.
  LayerAnimation spin;
  spin.keyPath = "transform.rotation.z";
  // One full turn per second. Ending each turn at the angle where it began lets the endless repeat
  // run without a jump; stopSpinning ends it when the batch is answered or fails.
  spin.toValue = 2 * M_PI;
  spin.duration = 1;
  spin.cumulative = true;
  spin.repeatsForever = true;
  changContentAnimations_.add(kRotationKey, spin);
  maybeRequest();
}

void SVSearchFriendViewController::stopSpinning() { changContentAnimations_.remove(kRotationKey); }

// Every suggested person is listed; those among the user's friends get
// "发送消息", the others "加为好友".
void SVSearchFriendViewController::checkIfmyFriend(const std::shared_ptr<SVModels>& items) {
  if (!items) return;
  // Appends to maybeDataArray_ without clearing it, so the caller empties the list first or the
  // old batch would remain above the new one. Items that are not SVURMayKonwDataModel are skipped.
  // The friend flag is set here, once per batch, and is what clickAddFriendButton checks later.
  for (const auto& item : items->items()) {
    auto person = std::dynamic_pointer_cast<SVURMayKonwDataModel>(item);
    if (!person) continue;
    person->isFriend = relations::RelationReads::isFriend(relations::textOf(person->userId));
    maybeDataArray_.push_back(person);
  }
}

// ---- Search ---------------------------------------------------------------------

void SVSearchFriendViewController::clickSearchButton() {
  dataArray_.clear();
  view()->sendSubviewToBack(backGroundView_);
  searchBar_->textField()->resignFirstResponder();
  // Removes spaces inside the text as well as around it, so "Li Lei" is searched as "LiLei". The
  // result is written back, so the field shows what is really sent, and input made of spaces alone
  // ends in the empty-search message.
  const std::string text = rt::replaceAll(searchBar_->text(), " ", "");
  searchBar_->setText(text);
  if (text.empty()) {
    showErrorWithTitle(kEmptySearch, markView(), true);
    return;
  }
  // Kept because the name reply is compared with it later, when the field may already hold
  // something else.
  lastSearchText_ = text;
  showWaitingWithTitle(kWaiting, markView(), true);
  // A query of digits goes to the id search, which returns one person; other text goes to the name
  // search, which asks for the first page of up to 10. A person whose name is all digits is
  // therefore looked up as an id.
  if (peopleAllDigits(text)) {
    dataCtl_->getSearchFriendByUseridWithDictionary({{"userId", text}});
  } else {
    // The name goes as typed: the request layer escapes the query once.
    dataCtl_->getSearchFriendBynameWithDictionary({{"userName", text}, {"page", "1"}, {"pageSize", "10"}});
  }
}

// Hands the current hits and the query to a new results screen. Both callers make sure that
// dataArray_ holds at least one person first.
void SVSearchFriendViewController::openResults() {
  auto results = ui::ViewController::make<SVURAddFriendViewController>();
  results->setLastSearchText(lastSearchText_);
  results->setGetData(dataArray_);
  push(results);
}

// Opens the screen that belongs to the tag set in loadSelfView; an unknown tag does nothing.
void SVSearchFriendViewController::clickTypeButton(long tag) {
  if (tag == kJoinClassTag) {
    push(ui::ViewController::make<SVURAddClassViewController>());
  } else if (tag == kBindFamilyTag) {
    auto search = ui::ViewController::make<SVURSearchAllTypeRelation>();
    search->setContentType(SVURSearchAllTypeRelation::kFamilyMember);
    push(search);
  } else if (tag == kAddGroupTag) {
    auto groups = ui::ViewController::make<SVURAddGroupViewController>();
    groups->setType(8);
    push(groups);
  }
}

// ---- Table ----------------------------------------------------------------------

int SVSearchFriendViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(maybeDataArray_.size());
}

std::optional<double> SVSearchFriendViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVSearchFriendViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<SVURSearchRelationTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) cell = SVURSearchRelationTableViewCell::create(kCellId);
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->setDelegate(std::static_pointer_cast<SVURSearchRelationCellDelegate>(self<SVSearchFriendViewController>()));
  cell->setIndex(indexPath.row);
  // Needs no bounds check as long as maybeDataArray_ and the table change together: the reply that
  // replaces the list reloads the table in the same step.
  cell->setValueWithData(maybeDataArray_[row]);
  // A reused cell still has the separator added for its previous row, so that one is removed
  // before a new one goes in; otherwise lines would pile up. Separators are recognised by their
  // height of exactly 0.5, which a double holds without rounding, so another subview of that
  // height would be removed too. The copied list keeps the loop valid while views are taken out.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) {
    if (view->frame().height() == 0.5) view->removeFromSuperview();
  }
  // The last row gets a line from the left edge, the others one that starts at 65. With 10 people,
  // row 9 gives 9 + 1 == 10 and is the last.
  const bool last = row + 1 == maybeDataArray_.size();
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(last ? ui::RectMake(0, 61.5, 320, 0.5) : ui::RectMake(65, 61, 320, 0.5));
  cell->contentView()->addSubview(line);
  return cell;
}

void SVSearchFriendViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= maybeDataArray_.size()) return;
  // The personal space page belongs to the me pages: made by its typed
  // name, handed the person's id.
  const std::string userId = relations::textOf(maybeDataArray_[row]->userId);
  auto page = ui::makeScreen(PersonalSpaceInputs::kScreen, [&](PersonalSpaceInputs& inputs) { inputs.userID = userId; });
  if (!page) return;
  // Set before the push, since the navigation controller reads it when the page is pushed.
  page->setHidesBottomBarWhenPushed(true);
  push(page);
}

// ---- Friend request -------------------------------------------------------------

void SVSearchFriendViewController::clickAddFriendButton(const std::shared_ptr<SVURMayKonwDataModel>& data,
                                                        int index) {
  // Remembers the row for clickSendButtonWithText, which receives the message text but not the
  // person it is for.
  lastSelectIndex_ = index;
  // Someone who is already a friend gets no verification screen.
  if (!data || data->isFriend) return;
  auto verify = ui::ViewController::make<SVURVerifyViewController>();
  verify->setDelegate(std::static_pointer_cast<SVAddRelationViewDelegate>(self<SVSearchFriendViewController>()));
  verify->setSourceInfo(data);
  verify->setAddRelationType(SVURVerifyViewController::kAddFriend);
  push(verify);
}

// Called back with the verification text once the user sends it; finds the person through
// lastSelectIndex_ and posts the friend request. The answer arrives in the reply handlers as
// kPeopleFriendRequestType.
void SVSearchFriendViewController::clickSendButtonWithText(const std::string& text, int code) {
  (void)code;
  // The index may be unset, or the list may have shrunk since the tap: index 7 with 5 people left
  // sends nothing.
  if (lastSelectIndex_ < 0 || static_cast<std::size_t>(lastSelectIndex_) >= maybeDataArray_.size()) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  const auto& person = maybeDataArray_[static_cast<std::size_t>(lastSelectIndex_)];
  dataCtl_->doRequestAddFriendWithFriendId(person->userId.value_or(rt::Json("")), text, nullptr);
}

// ---- Replies --------------------------------------------------------------------

void SVSearchFriendViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                      const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // At once: a message panel shown below takes its place.
  hide(false);
  if (!request) return;
  switch (request->type()) {
    case kPeopleMayKnowType:
      // Counts answered batches, failed ones included, as failedRequestDatas raises it too.
      ++batchesAnswered_;
      // Emptied before checkIfmyFriend, which appends. A reply without a usable list therefore
      // leaves the table empty, whereas a failed request keeps the old people.
      maybeDataArray_.clear();
      checkIfmyFriend(result.objectAs<SVModels>());
      stopSpinning();
      tableView()->reloadData();
      refreshFinish();
      break;
    case kPeopleByNameType: {
      dataArray_.clear();
      if (auto found = result.objectAs<SVModels>()) {
        for (const auto& item : found->items()) {
          auto person = std::dynamic_pointer_cast<SVURUserInfoModel>(item);
          if (!person) continue;
          // Keeps exact matches on id or name alone, though the server may send looser ones: a
          // search for "Ann" drops "Anna". If nothing is left, the user sees the no-match alert
          // even though the reply held people.
          if (relations::textOf(person->userId) == lastSearchText_ ||
              relations::textOf(person->userName) == lastSearchText_) {
            dataArray_.push_back(person);
          }
        }
      }
      if (dataArray_.empty()) {
        SVMessage::showAlertViewWithTag(100, kAlertTitle, {}, kNoMatch, nullptr);
      } else {
        openResults();
      }
      break;
    }
    // The id search yields a single person, not a list, so the hit is taken as it is, with no
    // comparison against the query.
    case kPeopleByAccountType:
      dataArray_.clear();
      if (auto person = result.objectAs<SVURUserInfoModel>()) {
        dataArray_.push_back(person);
        openResults();
      } else {
        showErrorWithTitle(kNoMatch, markView(), true);
      }
      break;
    case kPeopleFriendRequestType: {
      const rt::Json& reply = result.dictionary();
      const rt::Json& ret = rt::valueForKey(reply, "ret");
      // The request counts as refused when ret is present and not zero: ret 1 shows the server's
      // msg, while ret 0 or a missing ret shows kApplied. Both texts use the same panel.
      const bool refused = !ret.is_null() && rt::intValue(ret) != 0;
      showErrorWithTitle(refused ? rt::stringValue(rt::valueForKey(reply, "msg")) : kApplied, markView(), true);
      break;
    }
    default:
      break;
  }
}

void SVSearchFriendViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                      const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)userInfo;
  // At once: a message panel shown below takes its place.
  hide(false);
  if (!request) return;
  switch (request->type()) {
    case kPeopleMayKnowType:
      ++batchesAnswered_;
      // The previous list stays; the icon stops with the failed batch.
      stopSpinning();
      refreshFinish();
      break;
    case kPeopleByNameType:
      // Shows the error's domain as the message text when there is an error, and the general
      // search failure text otherwise.
      SVMessage::showDeviceSelectWithTag(100, kAlertTitle, {}, error ? error->domain() : kSearchFailed, nullptr);
      break;
    case kPeopleByAccountType:
      SVMessage::showDeviceSelectWithTag(100, kAlertTitle, {}, kSearchFailed, nullptr);
      break;
    case kPeopleFriendRequestType:
      SVMessage::showDeviceSelectWithTag(100, kAlertTitle, {}, kRequestFailed, nullptr);
      break;
    default:
      break;
  }
}
