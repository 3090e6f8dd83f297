/*
 * Shows the contact list as a tab, as a name card chooser or as a picker of people, depending on
 * `type`. didRefeshFriends gathers what a load needs and asks ContactsData; applyLoad swaps in the
 * result, and addDefaultData puts the fixed rows in front and rebuilds the titles. Table sections
 * come in pairs, an even one for the header and an odd one for the rows, and the table methods
 * share that arithmetic. In a picker, taps go to the strip by notification, and the row's mark
 * follows once the strip has accepted them.
 */
#include "relations/screens/contacts/SVURContactViewController.h"

#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Screen.h"
#include "foundation/session/UserSession.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/contacts/SVURContactCell.h"
#include "relations/screens/contacts/SVURContactSectionView.h"

namespace {

const ui::Color kContactGreen = ui::Color::rgb255(0, 183, 0);
const ui::Color kContactGround = ui::Color::rgb255(248, 249, 249);
constexpr const char* kContactReloadNotifications[] = {"NotificationRefreshFriend", "EVENT_NEW_RELATION_MSG_CHANGE",
                                                       "USER_LOGIN"};

// A fixed entry is dressed up as a person so that the same cell can draw it. It has no user id,
// and its avatar is the name of a resource image. Taps on these rows are resolved by position, not
// by this model.
std::shared_ptr<SVFriendModel> contactFixedRow(const std::string& name, const std::string& avatar = {}) {
  auto row = SVFriendModel::create();
  row->userName_ = name;
  if (!avatar.empty()) row->avatar = avatar;
  return row;
}

std::shared_ptr<SVURKeyModel> contactBucket(const std::string& key,
                                            const std::vector<std::shared_ptr<SVFriendModel>>& rows) {
  auto bucket = SVURKeyModel::create();
  bucket->setKey(key);
  for (const auto& row : rows) bucket->models()->items().push_back(row);
  return bucket;
}

}  // namespace

// Needs a shared owner to exist already, so it cannot be used in a constructor or in the
// destructor.
std::shared_ptr<SVURContactViewController> SVURContactViewController::self() {
  return std::static_pointer_cast<SVURContactViewController>(shared_from_this());
}

// The observers were registered under `this` and must go with it. The requests and the select view
// are released here as well, since the screen can end without pressLeftBtn having run.
SVURContactViewController::~SVURContactViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (datasController_) datasController_->cancelRequests();
  if (selectView_) selectView_->removeFromSuperview();
}

void SVURContactViewController::init() {
  SVBaseRefreshViewController::init();
  // A default; a caller that wants another kind of screen has to set `type` before the view loads,
  // because viewDidLoad lays out and wires the screen by it.
  type = kTypeTab;
  linkStatus_ = std::make_unique<ConnectionStateRelay>(navigationItem());
}

void SVURContactViewController::viewDidLoad() {
  SVBaseRefreshViewController::viewDidLoad();
  // The connection state display is for the tab alone. It is made in init, before the final type
  // is known, and dropped here for the other kinds.
  if (type != kTypeTab) linkStatus_.reset();
  auto me = self();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setBackgroundColor(kContactGround);
  auto table = tableView();
  // Type 4 gets the full height and the others leave 48 points free at the bottom: on a 568 point
  // screen that is 504 against 456.
  table->setFrame({0, 63, screen.width, screen.height - 64 - (type == 4 ? 0 : 48)});
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setSeparatorColor(ui::Color::rgb255(223, 223, 221));
  table->setBackgroundColor(ui::Color::clear());
  table->setSectionIndexColor(ui::Color::rgb255(85, 85, 85));
  table->setSectionIndexBackgroundColor(ui::Color::clear());
  table->setSectionIndexTrackingBackgroundColor(ui::Color::rgb255(240, 240, 246, 0.3));

  searchBar_ = ui::View::make<SVURSearchBar>({0, 0, screen.width, 44});
  searchBar_->setPlaceholder(kPlaceholder);
  searchBar_->setBarTintColor(ui::Color::white(1));
  searchBar_->setTintColor(kContactGreen);
  searchBar_->layer().setBorderWidth(1);
  searchBar_->layer().setBorderColor(ui::Color::white(1));

  // Puts the fixed rows in place before any friend has been read, so the table has content while
  // the first load is under way.
  addDefaultData();
  datasController_ = SVURContactDatasController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(me));
  chainDatasController_ = SVChainDataController::create();
  chainDatasController_->setDelegate(std::static_pointer_cast<SVChainDataControllerDelegate>(me));
  searchController_ = SVURSearchDisplayController::create(searchBar_, me);
  searchController_->setDelegate(std::static_pointer_cast<SVURSearchDisplayControllerDelegate>(me));
  searchResultModels_ = SVURKeyModels::create();

  // Starts the first load. Its result comes later through applyLoad.
  didRefeshFriends();
  if (isPickerMode(type)) {
    setBarLeftTarget(me, &SVURContactViewController::pressLeftBtn, std::string("返回"));
  } else if (type == 4) {
    setBarLeftTarget(me, &SVURContactViewController::pressLeftBtn, std::string("取消"));
  } else if (type == 3) {
    std::weak_ptr<SVURContactViewController> weak = me;
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create("添加朋友", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto screen = weak.lock()) screen->pressRightBtn();
        }));
  }
  std::weak_ptr<SVURContactViewController> weak = me;
  // These notifications may be posted from another thread, so the reload hops to the main queue.
  // The screen is looked up again there, because it may have gone between the post and the block.
  for (const char* name : kContactReloadNotifications) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const rt::Notification&) {
      rt::mainQueue()->async([weak] {
        if (auto screen = weak.lock()) screen->didRefeshFriends();
      });
    });
  }
  // Handled directly, without a hop: the strip posts this during a tap, so the count is brought up
  // to date before the tap's handler goes on.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVSelectUserScrollView::kCountNotification, nullptr, [weak](const rt::Notification&) {
        if (auto screen = weak.lock()) screen->changeMemberCount();
      });
}

void SVURContactViewController::viewDidAppear(bool animated) {
  SVBaseRefreshViewController::viewDidAppear(animated);
  // The check on selectView_ keeps a return from a pushed screen from building a second bar.
  if (isPickerMode(type) && !selectView_) showSelectView();
}

// ---- Loading ------------------------------------------------------------------

void SVURContactViewController::didRefeshFriends() {
  // The search lists are dropped before the early return, so they do not outlive a change of
  // friends even when the view has not loaded yet.
  searchListsRead_ = false;
  searchLists_.reset();
  if (!isViewLoaded()) return;
  std::weak_ptr<SVURContactViewController> weak = self();
  auto session = UserSession::current();
  if (!session) {
    // Nobody signed in: no friends to show.
    rt::mainQueue()->async([weak] {
      if (auto screen = weak.lock()) screen->applyLoad({});
    });
    return;
  }
  // What the marks need, read here on the main thread.
  const int mode = type;
  // The request is filled with copies of the ids on the main thread, so the load does not have to
  // touch the screen's own lists.
  relations::ContactsData::FriendsRequest request;
  request.ownModels = isPickerMode(mode);
  if (mode == 1 || mode == 2) {
    if (members)
      for (const auto& item : *members)
        if (auto member = std::dynamic_pointer_cast<SVTableModel>(item))
          request.memberIds.push_back(relations::textOf(member->userId));
  } else if (mode == 7) {
    request.memberIds = userIdArray;
  }
  // The people now in the strip go along with the request, so a reload in the middle of picking
  // knows who is already chosen. Before the bar exists there is nobody to send.
  if ((mode == 1 || mode == 2 || mode == 7) && selectScrollView_)
    for (const auto& item : *selectScrollView_->friends())
      if (auto person = std::dynamic_pointer_cast<SVFriendModel>(item))
        request.chosenIds.push_back(relations::textOf(person->userId));
  session->component<relations::ContactsData>().loadFriends(
      request, [weak](relations::ContactsData::FriendsLoad load) {
        if (auto screen = weak.lock()) screen->applyLoad(std::move(load));
      });
}

// Takes over a finished load. The order matters: the new buckets replace the old ones first, and
// then addDefaultData inserts the fixed buckets into them. An empty load, as used when nobody is
// signed in, leaves just the fixed rows.
void SVURContactViewController::applyLoad(relations::ContactsData::FriendsLoad load) {
  haveNewFriendMsg_ = load.newFriend;
  haveNewFamilyMsg_ = load.newFamily;
  haveNewGroupMsg_ = load.newGroup;
  models_ = load.buckets ? std::move(load.buckets) : SVURKeyModels::create();
  listed_ = std::move(load.listed);
  // The cached models are keyed by section and row of the old list; kept any longer, they would
  // show old people at new positions.
  listedModels_.clear();
  addDefaultData();
  ++loadsApplied_;
  // While the search is showing, the data is replaced but the table is not reloaded.
  if (!searchController_ || !searchController_->isShow()) tableView()->reloadData();
}

// Expects models_ without fixed buckets, since it inserts them at the front; a second run on the
// same models_ would insert them twice. With buckets A and B in type 3, models_ becomes fixed,
// accounts, A, B; keys_ becomes public header, A, B; and abcArray_ becomes glass, star, A, B.
void SVURContactViewController::addDefaultData() {
  if (!models_) models_ = SVURKeyModels::create();
  // The keys are collected before the fixed buckets go in, so those do not get a letter. Keys of
  // the listed friends follow the bucket keys, the same order in which the row methods count
  // sections.
  keys_.clear();
  for (const auto& item : *models_)
    if (auto bucket = std::dynamic_pointer_cast<SVURKeyModel>(item)) keys_.push_back(bucket->key());
  if (listed_) keys_.insert(keys_.end(), listed_->keys.begin(), listed_->keys.end());
  abcArray_ = keys_;
  abcArray_.insert(abcArray_.begin(), kStar);
  abcArray_.insert(abcArray_.begin(), kIndexGlass);

  std::vector<std::shared_ptr<SVFriendModel>> first;
  std::vector<std::shared_ptr<SVFriendModel>> second;
  // The order of these rows is a contract with tapFixedRow, which maps row numbers to
  // destinations, and for type 3 with the red dots in cellForRowAtIndexPath.
  switch (type) {
    case 3:
      first = {contactFixedRow("新的朋友", "SVURContactListNewFriend"), contactFixedRow("学校", "SVURContactSchoolList"),
               contactFixedRow("班级", "SVURContactListClass"), contactFixedRow("群组", "SVURContactListGroup"),
               contactFixedRow("家人", "SVURContactListFamily")};
      break;
    case 4:
      first = {contactFixedRow("选择班级成员"), contactFixedRow("选择家人")};
      break;
    case 7:
      first = {contactFixedRow("选择家人")};
      break;
    default:
      first = {contactFixedRow("选择学校教师"), contactFixedRow("选择班级成员"), contactFixedRow("选择家人")};
      break;
  }
  auto& items = models_->items();
  items.insert(items.begin(), contactBucket(kFixedKey, first));
  if (type == 3 || type == 4) {
    second = {contactFixedRow("服务号", "SVURServiceCode"), contactFixedRow("订阅号", "SVURSubscriptionCode")};
    items.insert(items.begin() + 1, contactBucket(kFixedKey, second));
    // Added after abcArray_ was copied, so the accounts section has a header but no entry in the
    // side index. sectionForSectionIndexTitle makes up for that difference.
    keys_.insert(keys_.begin(), kPublicHeader);
  }
}

// ---- Table --------------------------------------------------------------------

int SVURContactViewController::numberOfSectionsInTableView(ui::TableView&) {
  // A pair of sections for each key, plus the pair for the search bar and the fixed rows. Keys A
  // and B in type 3 give three keys with the public header, so 2 * 3 + 2 = 8 sections.
  return 2 * static_cast<int>(keys_.size()) + 2;
}

int SVURContactViewController::numberOfRowsInSection(ui::TableView&, int section) {
  if (section % 2 == 0 || !models_) return 0;
  // Section 1 is bucket 0, section 3 is bucket 1 and so on. Numbers past the end of models_ go on
  // into listed_: with two buckets, section 5 is bucket 2 and therefore listed section 0.
  const std::size_t bucket = static_cast<std::size_t>(section / 2);
  if (bucket >= models_->count()) {
    return listed_ ? static_cast<int>(listed_->rowsIn(bucket - models_->count())) : 0;
  }
  auto keyModel = models_->objectAtIndexAs<SVURKeyModel>(bucket);
  return keyModel ? static_cast<int>(keyModel->models()->count()) : 0;
}

// Finds the listed friend behind a row, or nothing for header sections, rows held in models_ and
// positions out of range. The callers use the empty result to tell the two sources apart.
std::optional<relations::ListedFriends::Row> SVURContactViewController::listedAt(const ui::IndexPath& indexPath) const {
  if (!models_ || !listed_ || indexPath.section % 2 == 0 || indexPath.row < 0) return std::nullopt;
  const std::size_t bucket = static_cast<std::size_t>(indexPath.section / 2);
  if (bucket < models_->count()) return std::nullopt;
  const std::size_t section = bucket - models_->count();
  const std::size_t row = static_cast<std::size_t>(indexPath.row);
  if (row >= listed_->rowsIn(section)) return std::nullopt;
  return listed_->row(section, row);
}

// Resolves a row to a person from either source. Listed friends have no model of their own, so one
// is made when the row is first asked for and kept in listedModels_; later calls for that row
// return the same object until applyLoad clears the map.
std::shared_ptr<SVFriendModel> SVURContactViewController::personAt(const ui::IndexPath& indexPath) const {
  if (!models_ || indexPath.section % 2 == 0) return nullptr;
  if (const auto listed = listedAt(indexPath)) {
    // What the row shows: the record's name and avatar, from the list.
    auto& made = listedModels_[{static_cast<std::size_t>(indexPath.section), static_cast<std::size_t>(indexPath.row)}];
    if (!made) {
      made = SVFriendModel::create();
      made->userId = rt::Json(std::string(listed->userId));
      made->groupId = rt::Json(SVFriendModel::kFriendsList);
      made->userName_ = rt::Json(std::string(listed->name));
      // An empty avatar stays unset, which makes the cell fall back to the default head.
      if (!listed->avatar.empty()) made->avatar = rt::Json(std::string(listed->avatar));
    }
    return made;
  }
  auto bucket = models_->objectAtIndexAs<SVURKeyModel>(static_cast<std::size_t>(indexPath.section / 2));
  if (!bucket || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= bucket->models()->count())
    return nullptr;
  return bucket->models()->objectAtIndexAs<SVFriendModel>(static_cast<std::size_t>(indexPath.row));
}

std::shared_ptr<ui::TableViewCell> SVURContactViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  auto person = personAt(indexPath);
  if (indexPath.section <= 1) {
    auto cell = std::dynamic_pointer_cast<SVURContactCell>(tableView.dequeueReusableCellWithIdentifier("ClassCell"));
    // Fixed rows and people use different reuse identifiers because their cells are built with
    // different layouts, and a cell's views cannot change after creation.
    if (!cell) cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "ClassCell", type == 3 ? 3 : 0);
    // The type comes before setModel, which reads it to decide on the tag.
    cell->setType(0);
    cell->setModel(person);
    // Row 0 lights up for new friend or family messages and row 3 for group messages. The dot is
    // written in both directions, as a reused cell may still show it.
    bool dot = false;
    if (type == 3 && indexPath.row == 0) dot = haveNewFriendMsg_ || haveNewFamilyMsg_;
    if (type == 3 && indexPath.row == 3) dot = haveNewGroupMsg_;
    cell->circle()->setHidden(!dot);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVURContactCell>(tableView.dequeueReusableCellWithIdentifier("UserCell"));
  if (!cell)
    cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "UserCell", isPickerMode(type) ? 1 : 3);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->setType(0);
  cell->setModel(person);
  cell->circle()->setHidden(true);
  // Members already in the discussion and people picked earlier get the same check mark. In layout
  // 3 there is no mark to draw, and changeSelect does nothing.
  cell->setFlag(person && (person->isMember || person->isSelect));
  cell->changeSelect();
  return cell;
}

std::vector<std::string> SVURContactViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return abcArray_;
}

int SVURContactViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index) {
  // The glass and the star both lead to the top of the table.
  if (index < 2) return 0;
  // Returns the even section that holds the letter's header. The first letter has index 2: with
  // the accounts section present it is at section 4, otherwise at section 2.
  return type == 3 || type == 4 ? 2 * index : 2 * index - 2;
}

std::optional<double> SVURContactViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> SVURContactViewController::heightForHeaderInSection(ui::TableView&, int section) {
  if (section == 0) return 45;
  // Odd sections hold rows under the header of the even section before them, so they get no header
  // height.
  return section % 2 == 1 ? 0 : 20;
}

std::shared_ptr<ui::View> SVURContactViewController::viewForHeaderInSection(ui::TableView&, int section) {
  if (section == 0) return searchController_ && searchController_->isShow() ? nullptr : searchBar_;
  if (section % 2 == 1) return nullptr;
  // Section 2 shows the first key, section 4 the second. Section 0 has been dealt with above, so
  // the subtraction cannot go below zero.
  const std::size_t key = static_cast<std::size_t>(section / 2 - 1);
  if (key >= keys_.size()) return nullptr;
  auto header = ui::View::make<SVURContactSectionView>({0, 0, 320, 20});
  header->setTitle(keys_[key]);
  return header;
}

std::optional<double> SVURContactViewController::heightForFooterInSection(ui::TableView&, int) { return 0.5; }

std::shared_ptr<ui::View> SVURContactViewController::viewForFooterInSection(ui::TableView& tableView, int) {
  return ui::View::make<ui::View>({0, 0, tableView.bounds().size.width, 0.5});
}

// ---- Taps ---------------------------------------------------------------------

void SVURContactViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section <= 1) {
    tapFixedRow(indexPath.row);
    return;
  }
  // In types 3 and 4 section 3 holds the two account rows; in the other types it is already the
  // first section of people. The section test must therefore be joined to the type test.
  if ((type == 3 || type == 4) && indexPath.section <= 3) {
    const int accounts = indexPath.row == 0 ? 1 : 2;
    const int mode = type;
    pushByName(ContactsScreenInputs::kServiceList, accounts == 1 ? "服务号" : "订阅号",
               [accounts, mode](ContactsScreenInputs& inputs) {
                 inputs.type = accounts;
                 inputs.comeFrom = mode;
               });
    return;
  }
  // Starts with the model the row shows. If no stored record is found for a listed friend, this
  // lighter one is used for the tap.
  auto person = personAt(indexPath);
  // A listed friend opens, or is sent as a card, as the whole stored record.
  if (const auto listed = listedAt(indexPath))
    if (auto record = relations::RelationReads::listMember(std::string(listed->userId), SVFriendModel::kFriendsList, 0))
      person = record;
  if (person) tapPerson(person, tableView, indexPath);
}

// Turns a row number into a destination according to `type`. The same number means different
// things: row 1 opens the schools in type 3, the family in type 4 and the classes in type 1. A row
// out of range stays at kNone and opens nothing.
void SVURContactViewController::tapFixedRow(int row) {
  enum Destination { kNone, kNewFriend, kSchools, kClasses, kGroups, kFamily };
  Destination to = kNone;
  if (type == 3) {
    const Destination rows[] = {kNewFriend, kSchools, kClasses, kGroups, kFamily};
    if (row >= 0 && row < 5) to = rows[row];
  } else if (type == 4) {
    if (row == 0) to = kClasses;
    if (row == 1) to = kFamily;
  } else if (type == 7) {
    if (row == 0) to = kFamily;
  } else {
    const Destination rows[] = {kSchools, kClasses, kFamily};
    if (row >= 0 && row < 3) to = rows[row];
  }
  switch (to) {
    case kNewFriend:
      pushByName(ContactsScreenInputs::kNewFriendList, "新的朋友",
                 [](ContactsScreenInputs& inputs) { inputs.noticeType = 0; });
      break;
    case kSchools:
      // Schools, classes and groups share one list screen and differ in the list type passed: 1, 0
      // and 2.
      openLists(ContactsScreenInputs::kClassList, 1, "学校");
      break;
    case kClasses:
      openLists(ContactsScreenInputs::kClassList, 0, "班级");
      break;
    // Reached from type 3 alone, which is not a picker, so neither the strip nor the chosen
    // friends are handed on as openLists does.
    case kGroups: {
      const int mode = type;
      auto inputsMembers = discussionMembers();
      pushByName(ContactsScreenInputs::kClassList, "群组", [mode, inputsMembers](ContactsScreenInputs& inputs) {
        inputs.type = 2;
        inputs.comeFrom = mode;
        inputs.members = inputsMembers;
      });
      break;
    }
    case kFamily:
      openLists(ContactsScreenInputs::kMemberList, 0, "家人");
      break;
    case kNone:
      break;
  }
}

// Opens a school, class or family list with the state of this picker. The next screen receives the
// same strip and the same friends object, so people chosen there join those chosen here.
void SVURContactViewController::openLists(const ui::ScreenName<ContactsScreenInputs>& name, int listType,
                                          const std::string& title) {
  const int mode = type;
  std::weak_ptr<SVURContactViewController> weak = self();
  const bool memberList = name.className() == ContactsScreenInputs::kMemberList.className();
  const bool classList = name.className() == ContactsScreenInputs::kClassList.className();
  // Captures by reference, so the function may run only while openLists is still active. The
  // values needed by the longer-lived resendBlock are captured as copies or weakly.
  pushByName(name, title, [&, mode, weak](ContactsScreenInputs& inputs) {
    inputs.type = listType;
    inputs.comeFrom = mode;
    inputs.members = discussionMembers();
    inputs.friends = selectScrollView_ ? selectScrollView_->friends() : nullptr;
    inputs.scrollView = selectScrollView_;
    if (memberList) inputs.userIdArray = userIdArray;
    if (classList && (mode == 6 || mode == 8)) {
      inputs.resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
        // The strong pointer keeps this screen alive to the end of the block. Popping to the root
        // can release the navigation stack's hold on it, and the strip is removed after that.
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->resendBlock) screen->resendBlock(kind, ids);
        if (auto navigation = screen->navigationController()) navigation->popToRootViewControllerAnimated(true);
        screen->removeTheSelectScrollView();
      };
    }
  });
}

// Creates a screen by name, lets `fill` set its inputs and pushes it with the bottom bar hidden.
// Without a navigation controller, or when no screen can be made for the name, it returns null and
// nothing is pushed.
std::shared_ptr<ui::ViewController> SVURContactViewController::pushByName(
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

void SVURContactViewController::tapPerson(const std::shared_ptr<SVFriendModel>& person, ui::TableView& tableView,
                                          const ui::IndexPath& indexPath) {
  if (type == 4) {
    // A name card choice ends the screen: the person is posted to whoever asked for a card, and
    // then this screen is popped.
    rt::NotificationCenter::defaultCenter().postNotificationName(kGetNameCard, person);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  // People already in the discussion keep their mark and cannot be toggled. This also applies
  // outside the pickers, before the person page is opened.
  if (person->isMember) return;
  if (type == 3) {
    InformationScreenInputs::push(
        navigationController(),
        [person](InformationScreenInputs& inputs) {
          inputs.type = InformationScreenInputs::kPersonPage;
          inputs.model = person;
        },
        "详细信息");
    return;
  }
  if (!isPickerMode(type)) return;
  // The strip handles this during the call and has added, removed or refused the person by the
  // time it returns. The flag test below depends on that.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVSelectUserScrollView::kRefreshNotification, person,
      {{"type", type}, {"membersCount", members ? members->count() : 0}});
  // A refused tap leaves the row as it was: with 20 people chosen in type 6, tapping another sets
  // the flag and no mark appears. Taking somebody out clears the flag, so that tap passes on to
  // the toggle. Type 7 has no limit and skips the test.
  if (type != 7 && selectScrollView_ && selectScrollView_->flag()) return;
  auto cell = std::dynamic_pointer_cast<SVURContactCell>(tableView.cellForRowAtIndexPath(indexPath));
  // The visible cell decides the new state, as it shows what the user tapped; without a cell the
  // person's own mark is used. The result is written to both, so the mark survives when the row is
  // scrolled away and drawn again from this person.
  const bool chosen = cell ? !cell->flag() : !person->isSelect;
  person->isSelect = chosen ? 1 : 0;
  if (cell) {
    cell->setFlag(chosen);
    cell->changeSelect();
  }
}

// Takes the strip down and cancels running requests before the pop, while this screen is still in
// place.
void SVURContactViewController::pressLeftBtn() {
  removeTheSelectScrollView();
  if (datasController_) datasController_->cancelRequests();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Builds its screen directly, because pushByName accepts names with ContactsScreenInputs and this
// one has another kind of inputs.
void SVURContactViewController::pressRightBtn() {
  auto navigation = navigationController();
  auto screen = ui::makeScreen(AddFriendScreenInputs::kAddFriend);
  if (!navigation || !screen) return;
  screen->setTitle("添加朋友");
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

// ---- Pull to refresh -------------------------------------------------------------

void SVURContactViewController::refreshRequest() {
  aRefreshPos_ = 0;
  refreshStart();
  chainDatasController_->requestFriendList();
}

void SVURContactViewController::refreshUserListOperationRefreshSucceed(
    const std::shared_ptr<UserListRefreshOperation>&) {
  // Ends the refresh display first and then starts a fresh load, so the new friends appear when
  // applyLoad runs and not yet here.
  refreshFinish();
  didRefeshFriends();
}

void SVURContactViewController::refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>&,
                                                                      const rt::Status&) {
  // The status is not shown, and the list stays as it was before the pull.
  refreshFinish();
}
