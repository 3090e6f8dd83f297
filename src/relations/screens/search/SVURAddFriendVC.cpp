/*
 * Runs an account lookup in the table's header and a fixed menu below it. init fills titleArray_,
 * then viewDidLoad builds the table and creates the data controller. toSearch and
 * requestIfBindMobile put up the waiting panel and hand that controller a request; the answer
 * arrives in finishRequestDatas or failedRequestDatas, which take the panel down and tell requests
 * apart by type. Menu taps are matched by section and row position, so didSelectRowAtIndexPath
 * must stay in step with the order of titleArray_.
 */
#include "common/navigation/BindPhoneScreenInputs.h"
#include "relations/screens/search/SVURAddFriendVC.h"

#include "common/navigation/InformationScreenInputs.h"
#include "relations/navigation/PublicSearchInputs.h"

#include "common/alerts/SVMessage.h"
#include "common/base/ControlActions.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "relations/screens/groups/SVURCreateGroupViewController.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The answer handlers recognise a request by these numbers alone, so they must equal the types
// that searchFriendByUserId and verifyIsBindMobile give their requests.
constexpr std::int32_t kAddFriendLookupType = 34;
constexpr std::int32_t kAddFriendBoundMobileType = 3;
const ui::Color kAddFriendBackground = ui::Color::rgb255(239, 239, 244);

}  // namespace

SVURAddFriendVC::~SVURAddFriendVC() {
  // The controller is null if the view was never loaded. The delegate is detached before
  // cancelling, so the cancelled requests have nobody left to report to.
  if (dataController_) {
    dataController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    dataController_->cancelRequests();
  }
}

void SVURAddFriendVC::init() {
  SVUIViewController::init();
  // The outer list holds sections and the inner lists their rows, here 2, 1 and 2. Section 2, row
  // 1 is therefore "创建群"; moving an entry also means moving its branch in didSelectRowAtIndexPath.
  titleArray_ = {{{"ico_1", "添加同学"}, {"ico_2", "添加手机联系人"}},
                 {{"ico_3", "查找公众号"}},
                 {{"ico_4", "查找群组"}, {"ico_5", "创建群"}}};
}

void SVURAddFriendVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarLeftTarget(self<SVURAddFriendVC>(), &SVURAddFriendVC::pressLeftBtn);
  view()->setBackgroundColor(kAddFriendBackground);
  layoutTableView();
  // toSearch and requestIfBindMobile use this controller without a null check, so neither may be
  // called before the view has loaded.
  dataController_ = SVURContactDatasController::create();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURAddFriendVC>()));
}

void SVURAddFriendVC::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // Covers both leaving by the back button and being covered by a pushed screen. The field is null
  // until layoutTableView has run.
  if (searchTextField_) searchTextField_->resignFirstResponder();
}

void SVURAddFriendVC::layoutTableView() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // In the 100-point header the label takes 10 to 30 and the white strip 40 to 85, which leaves 15
  // points free below it.
  auto header = ui::View::create(ui::RectMake(0, 0, screen.width(), 100));
  header->setBackgroundColor(ui::Color::rgb255(236, 236, 244));
  headerLabel_ = ui::Label::create(ui::RectMake(0, 10, screen.width(), 20));
  headerLabel_->setText(kHeaderText);
  headerLabel_->setFont(ui::Font::boldSystemFont(15));
  headerLabel_->setTextColor(ui::Color::rgb255(136, 136, 136));
  headerLabel_->setTextAlignment(ui::TextAlignment::Left);
  headerLabel_->setBackgroundColor(ui::Color::clear());
  header->addSubview(headerLabel_);

  auto strip = ui::View::create(ui::RectMake(0, 40, screen.width(), 45));
  strip->setBackgroundColor(ui::Color::whiteColor());
  header->addSubview(strip);
  searchTextField_ = ui::TextField::create(ui::RectMake(20, 0, screen.width() - 40, 45));
  searchTextField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  searchTextField_->setPlaceholder(kPlaceholder);
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<SVURAddFriendVC>()));
  strip->addSubview(searchTextField_);
  // On a 320-point screen the field spans 20 to 300 and this button 290 to 310. It is added after
  // the field, so it lies on top where they overlap.
  searchButton_ = ui::Button::create(ui::RectMake(290, 12, 20, 20));
  searchButton_->setBackgroundImage(ui::Image::named("search"), ui::ControlStateNormal);
  onTouchUpInside(searchButton_, self<SVURAddFriendVC>(), &SVURAddFriendVC::toSearch);
  strip->addSubview(searchButton_);

  mainTableView_ = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height()),
                                         ui::TableViewStyle::Grouped);
  mainTableView_->setBackgroundView(nullptr);
  mainTableView_->setBackgroundColor(kAddFriendBackground);
  mainTableView_->setTableHeaderView(header);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURAddFriendVC>()));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURAddFriendVC>()));
  // The screen owns the table, the table its recognizer and the recognizer this handler; a strong
  // pointer here would close the circle and keep the screen alive.
  std::weak_ptr<SVURAddFriendVC> weak = self<SVURAddFriendVC>();
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->handleTap();
  });
  // The recognizer only closes the keyboard, so it must not take the touch away from the view
  // underneath.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self<SVURAddFriendVC>()));
  mainTableView_->addGestureRecognizer(tap);
  view()->addSubview(mainTableView_);
}

void SVURAddFriendVC::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVURAddFriendVC::handleTap() {
  if (searchTextField_->isFirstResponder()) searchTextField_->resignFirstResponder();
}

// The touch lands on the innermost view, so the walk goes up through the superviews. A touch on a
// row's text label reaches its cell and gives false; one on a blank part of the header meets
// neither a cell nor a control and gives true, which lets handleTap run.
bool SVURAddFriendVC::gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) {
  (void)recognizer;
  // Controls (the field, the search button) keep their own touches too.
  for (auto view = touch.view(); view; view = view->superview()) {
    if (std::dynamic_pointer_cast<ui::TableViewCell>(view) || std::dynamic_pointer_cast<ui::Control>(view)) {
      return false;
    }
  }
  return true;
}

bool SVURAddFriendVC::textFieldShouldReturn(ui::TextField& field) {
  (void)field;
  // The keyboard's search key takes the same path as the button. toSearch does not close the
  // keyboard itself; handleTap or viewWillDisappear does.
  toSearch();
  return true;
}

void SVURAddFriendVC::showAlert(const std::string& message) {
  ui::AlertView::create(kAlertTitle, message, nullptr, "确定")->show();
}

void SVURAddFriendVC::toSearch() {
  const std::string number = rt::trimWhitespace(searchTextField_->text());
  // Input of spaces alone counts as empty. It returns before the waiting panel appears, since no
  // request would be sent and no answer would come to hide it.
  if (number.empty()) {
    showAlert(kEmptyNumber);
    return;
  }
  showWaitingWithTitle(kWaiting, markView(), true);
  dataController_->searchFriendByUserId(number);
}

void SVURAddFriendVC::requestIfBindMobile() {
  // The panel stays up until one of the two answer handlers hides it. The next screen is chosen
  // there, from the bound number.
  showWaitingWithTitle(kWaiting, markView(), true);
  dataController_->verifyIsBindMobile(nullptr);
}

int SVURAddFriendVC::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return static_cast<int>(titleArray_.size());
}

int SVURAddFriendVC::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView;
  // A section outside the menu has no rows instead of reading past the list. cellForRowAtIndexPath
  // has no such check and relies on the counts given here.
  if (section < 0 || static_cast<std::size_t>(section) >= titleArray_.size()) return 0;
  return static_cast<int>(titleArray_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> SVURAddFriendVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellId);
    // The arrow is the same for all rows, so it is set once at creation; icon and title are set
    // again below because a reused cell carries those of another row.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  const auto& row = titleArray_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
  cell->imageView()->setImage(ui::Image::named(row.icon));
  cell->textLabel()->setText(row.title);
  cell->textLabel()->setFont(ui::Font::boldSystemFont(16));
  return cell;
}

std::optional<double> SVURAddFriendVC::heightForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return 20;
}

std::optional<double> SVURAddFriendVC::heightForFooterInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  // UIKit's grouped tables take a height of 0 as a request for the default one, so a sliver is
  // returned to make the footer all but vanish.
  return 0.1;
}

std::shared_ptr<ui::View> SVURAddFriendVC::viewForHeaderInSection(ui::TableView& tableView, int section) {
  (void)section;
  auto plain = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), 20));
  plain->setBackgroundColor(kAddFriendBackground);
  return plain;
}

std::shared_ptr<ui::View> SVURAddFriendVC::viewForFooterInSection(ui::TableView& tableView, int section) {
  (void)section;
  auto plain = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), 0.1));
  plain->setBackgroundColor(kAddFriendBackground);
  return plain;
}

void SVURAddFriendVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Clears the highlight first, so the row is not still marked when the user comes back from the
  // pushed screen.
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section == 0 && indexPath.row == 0) {
    pushScreen<ContactsScreenInputs>(ContactsScreenInputs::kClassList, "添加同学", [](ContactsScreenInputs& inputs) {
      inputs.comeFrom = 5;
      inputs.type = 0;
    });
  } else if (indexPath.section == 0 && indexPath.row == 1) {
    // Nothing is pushed yet: finishRequestDatas opens the next screen once the answer is in.
    requestIfBindMobile();
  } else if (indexPath.section == 1 && indexPath.row == 0) {
    pushScreen<PublicSearchInputs>(PublicSearchInputs::kScreen, "查找公众号", [](PublicSearchInputs& inputs) {
      inputs.pubType = PublicSearchInputs::kAnyAccount;
    });
  } else if (indexPath.section == 2 && indexPath.row == 0) {
    pushScreen<PublicSearchInputs>(PublicSearchInputs::kScreen, "查找群组", [](PublicSearchInputs& inputs) {
      inputs.searchType = PublicSearchInputs::kSearchGroups;
    });
  } else if (indexPath.section == 2 && indexPath.row == 1) {
    push(ui::ViewController::make<SVURCreateGroupViewController>(), "创建群");
  }
}

void SVURAddFriendVC::pushBindMobile() {
  push(ui::makeScreen(BindPhoneScreenInputs::kBindPhone), "");
}

void SVURAddFriendVC::push(const std::shared_ptr<ui::ViewController>& screen, const std::string& title) {
  auto navigation = navigationController();
  // Either can be missing: a screen name that is not registered yields no screen, and a controller
  // outside a navigation stack has no navigation. The call then does nothing.
  if (!screen || !navigation) return;
  // An empty title leaves the screen's own title as it is. Title and bottom-bar flag are set
  // before the push because the push is what puts them to use.
  if (!title.empty()) screen->setTitle(title);
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVURAddFriendVC::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                         const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // Runs before any early return, so the panel goes away even when the request is null or the
  // answer holds no usable record.
  hide(true);
  if (!request) return;
  if (request->type() == kAddFriendLookupType) {
    auto person = result.objectAs<SVFriendModel>();
    if (!person) return;
    // A record without an account number is how an unsuccessful search shows up here, so it gives
    // the not-found alert and not an empty detail page.
    if (relations::textOf(person->userId).empty()) {
      showAlert(kNotFound);
      return;
    }
    InformationScreenInputs::push(navigationController(), [person](InformationScreenInputs& inputs) {
      inputs.type = kFoundByAccountSearch;
      inputs.model = person;
    });
  } else if (request->type() == kAddFriendBoundMobileType) {
    const rt::Json& data = rt::valueForKey(result.dictionary(), "data");
    const rt::Json& mobile = rt::valueForKey(data, "mobile");
    // A null mobile becomes an empty string and leads to the bind screen; a mobile of "123" gives
    // "123" and opens the phone book with it.
    const std::string number = mobile.is_null() ? std::string() : rt::stringValue(mobile);
    std::weak_ptr<SVURAddFriendVC> weak = self<SVURAddFriendVC>();
    // The push waits for a later turn of the main queue instead of running inside the answer
    // callback. The screen may be gone by then, hence the weak pointer, and number is captured as
    // a copy because result belongs to the caller.
    rt::mainQueue()->async([weak, number] {
      auto screen = weak.lock();
      if (!screen) return;
      if (!number.empty()) {
        auto book = ui::ViewController::make<SVAddressBookViewController>();
        book->setPhoneNum(number);
        screen->push(book, "");
      } else {
        screen->pushBindMobile();
      }
    });
  }
}

void SVURAddFriendVC::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                         const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)userInfo;
  // Hides the panel whatever the request was, since both requests put it up.
  hide(true);
  // A lookup answered without a record arrives without an error: nothing more to say.
  if (request && request->type() == kAddFriendLookupType && error) showAlert(kLookupFailed);
}
