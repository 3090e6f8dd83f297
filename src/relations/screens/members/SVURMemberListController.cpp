/*
 * Shows the members of one family, class, group or discussion as a table grouped by letter, and
 * also serves as a picker and as a name card chooser, depending on type and comeFrom. Data enters
 * through loadMembers, which asks the relations manager and hands the answer to applyLoad; that
 * marks people and passes the buckets to setBuckets, from which the table callbacks read. The role
 * menu and the search both work from the full list in memberModels_, so neither narrows the other.
 * A pull to refresh sends a network request and then loads again through the manager. The search
 * bar, search controller and empty view must exist before the first load is applied.
 */
#include "relations/screens/members/SVURMemberListController.h"

#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"

#include "common/alerts/SVFZAlertView.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/classes/SVURClassCell.h"
#include "relations/screens/contacts/SVURContactCell.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/screens/contacts/SVURContactViewController.h"

namespace {

const ui::Color kMemberGround = ui::Color::rgb255(248, 249, 249);
constexpr const char* kMemberGlass = "{search}";
constexpr const char* kMemberStar = "★";

// An unset field counts as 0, so a missing role or class type falls into the same branch as a
// stored 0.
int memberIntOf(const SVField& field) { return field ? rt::intValue(*field) : 0; }

// A family list listens to two events and reloads on either. Classes and discussions share the
// default branch, so a discussion reloads on the class event.
std::vector<const char*> memberReloadNotifications(int kind) {
  switch (kind) {
    case SVURMemberListController::kFamily: return {"NotificationRefreshFamily", "EVENT_NEW_RELATION_MSG_CHANGE"};
    case SVURMemberListController::kGroup: return {"NotificationRefreshGroup"};
    default: return {"NotificationRefreshClass"};
  }
}

}  // namespace

// Needs the controller to be owned by a shared_ptr already, so it can't be called from the
// constructor or the destructor.
std::shared_ptr<SVURMemberListController> SVURMemberListController::self() {
  return std::static_pointer_cast<SVURMemberListController>(shared_from_this());
}

SVURMemberListController::~SVURMemberListController() {
  // The observers were added with this as their key, so one call drops the reload observers and
  // the count observer together.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (menu_) menu_->dismiss();
  for (const auto& view : {bottomView_, selectView_, emptyView_})
    if (view) view->removeFromSuperview();
}

// Decides whether a person stays under a role menu entry; item is the entry's position, and 0
// keeps everyone. For a class the entries overlap: role 3 passes both item 1 and item 2, and role
// 7 passes items 1, 2 and 3. An item above 3 keeps nobody in a class or group, while family and
// discussion lists are not filtered at all.
bool SVURMemberListController::keptByRole(ListKind kind, int item, const SVFriendModel& person) {
  if (item == 0) return true;
  if (kind == kClass) {
    const int role = memberIntOf(person.userRole);
    switch (item) {
      case 1: return role == 2 || role == 3 || role == 7;
      case 2: return role == 1 || role == 3 || role == 7;
      case 3: return role == 4 || role == 6 || role == 7;
      default: return false;
    }
  }
  if (kind == kGroup) {
    // A member stored without a role reads back as 0.
    const int role = memberIntOf(person.groupRole);
    // Only item 3 accepts a person without a role, so role 0 and role 2 are listed together there,
    // and role 0 never shows under items 1 or 2.
    const bool hasRole = role != 0;
    switch (item) {
      case 1: return hasRole && role == 3;
      case 2: return hasRole && role == 1;
      case 3: return !hasRole || role == 2;
      default: return false;
    }
  }
  return true;
}

// ---- Building -------------------------------------------------------------------

void SVURMemberListController::viewDidLoad() {
  // The steps below depend on order: applyLoad uses the search controller and, for a family, the
  // empty view, so both are built before loadMembers. The base class is set up first.
  SVBaseRefreshViewController::viewDidLoad();
  auto me = self();
  setBarTitle(title());
  // The handlers stored below capture this weak pointer. A shared one would let the screen's own
  // buttons keep the screen alive, and the destructor that removes the observers would not run.
  std::weak_ptr<SVURMemberListController> weak = me;
  setBarLeftTarget([weak] {
    auto screen = weak.lock();
    if (screen && screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
  });
  view()->setBackgroundColor(kMemberGround);
  buildTable();
  buildSearchBar();

  // The right button depends on the list: a family opened with comeFrom 3 offers adding a person,
  // a class or group offers the role menu, and other lists get no button here.
  if (type == kFamily && comeFrom == 3) {
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create("添加家人", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          auto screen = weak.lock();
          if (!screen || !screen->navigationController()) return;
          auto page = ui::makeScreen(AddFriendScreenInputs::kAddFriend);
          if (!page) return;
          page->setTitle("添加朋友");
          page->setHidesBottomBarWhenPushed(true);
          screen->navigationController()->pushViewController(page, true);
        }));
  } else if (type == kClass || type == kGroup) {
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create("全部", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto screen = weak.lock()) screen->pressRightBtn();
        }));
  }
  buildEmptyView();

  chainDatasController_ = SVChainDataController::create();
  for (const char* name : memberReloadNotifications(type)) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const rt::Notification&) {
      // The reload is queued on the main queue because it ends in table updates. The weak pointer
      // is locked inside the queued block, so a screen that has gone by then is skipped.
      rt::mainQueue()->async([weak] {
        if (auto screen = weak.lock()) screen->loadMembers();
      });
    });
  }
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVSelectUserScrollView::kCountNotification, nullptr, [weak](const rt::Notification&) {
        if (auto screen = weak.lock()) screen->changeMemberCount();
      });
  loadMembers();
  chainDatasController_->setDelegate(std::static_pointer_cast<SVChainDataControllerDelegate>(me));
}

void SVURMemberListController::styleTable(ui::TableView& table) {
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table.setSeparatorColor(ui::Color::rgb255(223, 223, 221));
  table.setBackgroundColor(ui::Color::clear());
}

// Places the table below the top 64 points and leaves room for whatever sits under it. On a screen
// 568 high the table gets 504, in a picker mode 466, and for a class with comeFrom 3 it gets 454,
// with the bottom view laid out afterwards.
void SVURMemberListController::buildTable() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  double height = screen.height - 64;
  if (isPickerMode(comeFrom)) {
    height -= 38;
  } else if (type == kClass && comeFrom == 3) {
    height -= 50;
  }
  auto table = tableView();
  table->setFrame({0, 64, 320, height});
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  styleTable(*table);
  table->setSectionIndexColor(ui::Color::rgb255(85, 85, 85));
  table->setSectionIndexBackgroundColor(ui::Color::clear());
  table->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  if (type == kClass && comeFrom == 3) layoutBottomView();
}

// Builds the bar without adding it to any view. The table receives it later as the header of
// section 0, through viewForHeaderInSection.
void SVURMemberListController::buildSearchBar() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  searchBar_ = ui::View::make<SVURSearchBar>({0, 0, screen.width, 44});
  searchBar_->setPlaceholder(SVURContactViewController::kPlaceholder);
  searchBar_->setBarTintColor(ui::Color::white(1));
  searchBar_->setTintColor(ui::Color::rgb255(0, 183, 0));
  searchBar_->layer().setBorderWidth(1);
  searchBar_->layer().setBorderColor(ui::Color::white(1));
  searchController_ = SVURSearchDisplayController::create(searchBar_, self());
  searchController_->setDelegate(std::static_pointer_cast<SVURSearchDisplayControllerDelegate>(self()));
}

void SVURMemberListController::buildEmptyView() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  emptyView_ = ui::View::make<ui::View>({0, 64, 320, screen.height - 64});
  emptyView_->setBackgroundColor(kMemberGround);
  // The view covers the table's area, so it must not take touches; otherwise the table under it
  // could not be pulled or tapped while the list is empty.
  emptyView_->setUserInteractionEnabled(false);
  // Starts hidden, and in the loading code only applyLoad for a family shows it, so it does not
  // flash up before the first answer.
  emptyView_->setHidden(true);
  if (type == kFamily) {
    auto image = ui::View::make<ui::ImageView>({55, 30, 209, 178});
    image->setImage(ui::Image::named("noResult_family"));
    emptyView_->addSubview(image);
  }
  auto caption = ui::View::make<ui::Label>({28, 197, 280, 16});
  caption->setFont(ui::Font::boldSystemFont(16));
  caption->setTextColor(ui::Color::rgb255(162, 163, 164));
  caption->setTextAlignment(ui::TextAlignment::Center);
  emptyView_->addSubview(caption);
  view()->addSubview(emptyView_);
}

// ---- Loading --------------------------------------------------------------------

void SVURMemberListController::loadMembers() {
  std::string listId;
  int listType = 0;
  switch (type) {
    case kFamily:
      listId = SVFriendModel::kFamilyList;
      break;
    case kClass:
      if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model)) listId = relations::textOf(info->classId);
      listType = 4;
      break;
    case kGroup:
      if (auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(model)) listId = relations::textOf(info->groupId);
      listType = 1;
      break;
    default:
      if (auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(model)) listId = relations::textOf(info->groupId);
      break;
  }
  // The answer holds the screen weakly, so a load that finishes after the screen has closed is
  // dropped.
  std::weak_ptr<SVURMemberListController> weak = self();
  // This outer lambda captures the local id and list type by reference, so it has to run before
  // loadMembers returns. The inner one may run later and therefore captures only the weak pointer.
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.loadMembers(listId, listType, type == kDiscussion,
                        [weak](const relations::RelationsManager::MemberList& list) {
                          if (auto screen = weak.lock())
                            screen->applyLoad(list.people, list.buckets);
                        });
  });
}

// Takes over a finished load. The people must not be null for a family list or in a picker mode,
// as they are read directly there; null buckets are allowed and become an empty list in
// setBuckets.
void SVURMemberListController::applyLoad(std::shared_ptr<SVFriendModels> people,
                                         std::shared_ptr<SVURKeyModels> buckets) {
  if (type == kFamily) emptyView_->setHidden(people->count() > 0);
  memberModels_ = std::move(people);
  std::vector<std::string> existing;
  // Collects the ids of people who already belong to the target: with comeFrom 7 they come ready
  // made in userIdArray, in the other picker modes they are read from members.
  if (comeFrom == 7) {
    existing = userIdArray;
  } else if (isPickerMode(comeFrom) && members) {
    for (const auto& item : *members)
      if (auto member = std::dynamic_pointer_cast<SVTableModel>(item)) existing.push_back(relations::textOf(member->userId));
  }
  std::vector<std::string> chosen;
  if (isPickerMode(comeFrom) && friends)
    for (const auto& item : *friends)
      if (auto person = std::dynamic_pointer_cast<SVFriendModel>(item)) chosen.push_back(relations::textOf(person->userId));
  // Marks the fresh models before the tables reload, since cells and taps read isMember and
  // isSelect from them. Marks are only set here, not cleared. A person found in both lists gets
  // both marks, and isMember wins on a tap because tapPerson returns early.
  if (isPickerMode(comeFrom)) {
    for (const auto& item : *memberModels_) {
      auto person = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (!person) continue;
      const std::string id = relations::textOf(person->userId);
      for (const auto& one : existing)
        if (one == id) person->isMember = 1;
      for (const auto& one : chosen)
        if (one == id) person->isSelect = 1;
    }
  }
  setBuckets(std::move(buckets));
  ++loadsApplied_;
  // While the search is showing, both tables are left alone; searchDidHidden reloads them when it
  // closes, so the new data still appears.
  if (!searchController_->isShow()) tableView()->reloadData();
  if (pickerTable_ && !searchController_->isShow()) pickerTable_->reloadData();
}

// Replaces the shown buckets and rebuilds the letters from them. Sections are worked out by
// position, so keys_[i] has to name the bucket at models_[i]; change them only together. With
// buckets A and C the index strip becomes search mark, star, A, C.
void SVURMemberListController::setBuckets(std::shared_ptr<SVURKeyModels> buckets) {
  models_ = buckets ? std::move(buckets) : SVURKeyModels::create();
  keys_.clear();
  for (const auto& item : *models_)
    if (auto bucket = std::dynamic_pointer_cast<SVURKeyModel>(item)) keys_.push_back(bucket->key());
  abcArray_ = keys_;
  // Both go in at the front, so the star is inserted first and the search mark then lands before
  // it. sectionForSectionIndexTitle counts on exactly these two leading entries.
  abcArray_.insert(abcArray_.begin(), kMemberStar);
  abcArray_.insert(abcArray_.begin(), kMemberGlass);
}

// ---- Role menu ------------------------------------------------------------------

void SVURMemberListController::pressRightBtn() {
  if (menu_ && menu_->isShow()) {
    menu_->dismiss();
    return;
  }
  menu_ = ui::ViewController::make<SVCXTopMenu>();
  const char* classItems[] = {"全部", "老师", "学生", "家长"};
  const char* groupItems[] = {"全部", "群主", "管理员", "成员"};
  rt::Json items = rt::Json::array();
  // The two title arrays must have the same length. With different sizes the conditional would
  // yield a plain pointer, and the range loop would not compile.
  for (const char* text : type == kClass ? classItems : groupItems) items.push_back({{"title", text}});
  menu_->setArrayText(items);
  menu_->setDelegate(std::static_pointer_cast<SVCXTopMenuDelegate>(self()));
  menu_->showInView(view(), {view()->bounds().size.width - 144, view()->frame().origin.y + 64});
}

// Applies the chosen role. It filters memberModels_ and not the buckets on show, so going from one
// role to another starts from everybody again; sortByKey then regroups those kept by name.
void SVURMemberListController::onBtnTouch(int index) {
  memberType_ = index;
  auto kept = SVModel::make<SVFriendModels>();
  if (memberModels_)
    for (const auto& item : *memberModels_) {
      auto person = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (person && keptByRole(static_cast<ListKind>(type), index, *person)) kept->items().push_back(person);
    }
  setBuckets(kept->sortByKey("userName"));
  tableView()->reloadData();
  if (pickerTable_) pickerTable_->reloadData();
  // The reference may bind to a temporary when there is no menu, and binding it to a const
  // reference keeps that value alive until the end of the method. The range check below then
  // leaves the button title unchanged.
  const rt::Json& items = menu_ ? menu_->arrayText() : rt::Json();
  if (items.is_array() && index >= 0 && static_cast<std::size_t>(index) < items.size())
    if (auto button = navigationItem()->rightBarButtonItem())
      button->setTitle(rt::stringValue(items[static_cast<std::size_t>(index)]["title"]));
}

// ---- Table ----------------------------------------------------------------------

bool SVURMemberListController::hasClassBlock() const {
  return type == kClass && (comeFrom == 6 || comeFrom == 8);
}

// Everything that turns a section into a letter starts from this offset. Sections 0 and 1 belong
// to the search bar; with a class block, 2 is its header and 3 its row, so letters begin at 4.
int SVURMemberListController::firstLetterSection() const { return hasClassBlock() ? 4 : 2; }

int SVURMemberListController::numberOfSectionsInTableView(ui::TableView&) {
  // Each letter takes two sections, an even one that carries the header and the odd one after it
  // that carries the rows. Three letters give 8 sections, or 10 with the class block.
  return 2 * static_cast<int>(keys_.size()) + firstLetterSection();
}

int SVURMemberListController::numberOfRowsInSection(ui::TableView&, int section) {
  if (section % 2 == 0 || section == 1) return 0;
  if (hasClassBlock() && section == 3) {
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
    const bool wholeClassType = info && memberIntOf(info->classType) == 1;
    // The class row is left out only when comeFrom is 6 and the class type is 1. With comeFrom 8,
    // or when model is no class, the row stays.
    return comeFrom == 6 && wholeClassType ? 0 : 1;
  }
  auto bucket = models_ ? models_->objectAtIndexAs<SVURKeyModel>(
                              static_cast<std::size_t>((section - firstLetterSection()) / 2))
                        : nullptr;
  return bucket ? static_cast<int>(bucket->models()->count()) : 0;
}

// Finds the person behind a row, or null for header sections, the search and class sections, and
// rows past the end. Without a class block, section 5 gives (5 - 2) / 2 = 1, the second bucket;
// with one it gives (5 - 4) / 2 = 0, the first.
std::shared_ptr<SVFriendModel> SVURMemberListController::personAt(const ui::IndexPath& indexPath) const {
  if (!models_ || indexPath.section < firstLetterSection() || indexPath.section % 2 == 0) return nullptr;
  auto bucket =
      models_->objectAtIndexAs<SVURKeyModel>(static_cast<std::size_t>((indexPath.section - firstLetterSection()) / 2));
  if (!bucket || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= bucket->models()->count())
    return nullptr;
  return bucket->models()->objectAtIndexAs<SVFriendModel>(static_cast<std::size_t>(indexPath.row));
}

// Without a signed-in id nobody matches. The empty check matters because a person whose id is
// missing could otherwise equal an empty current id.
bool SVURMemberListController::isSignedInUser(const SVFriendModel& person) const {
  const auto me = UserSession::currentUserId();
  return me && !me->empty() && relations::textOf(person.userId) == *me;
}

// Looks at the mark first and then at members itself, because applyLoad sets the mark only in
// picker modes.
bool SVURMemberListController::isExistingMember(const SVFriendModel& person) const {
  if (person.isMember) return true;
  if (!members) return false;
  const std::string id = relations::textOf(person.userId);
  for (const auto& item : *members)
    if (auto member = std::dynamic_pointer_cast<SVTableModel>(item))
      if (relations::textOf(member->userId) == id) return true;
  return false;
}

std::shared_ptr<ui::TableViewCell> SVURMemberListController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  if (hasClassBlock() && indexPath.section == 3) {
    auto cell = std::dynamic_pointer_cast<SVURClassCell>(tableView.dequeueReusableCellWithIdentifier("ClassCell"));
    if (!cell) cell = ui::TableViewCell::make<SVURClassCell>(ui::TableViewCellStyle::Default, "ClassCell");
    cell->setType(0);
    cell->setModel(model);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVURContactCell>(tableView.dequeueReusableCellWithIdentifier("peopleCell"));
  if (!cell) cell = SVURContactCell::create(ui::TableViewCellStyle::Default, "peopleCell", comeFrom);
  const int rowKinds[] = {1, 2, 3, 4};
  // The list kinds 0 to 3 become the cell's types 1 to 4, and anything else becomes 0.
  cell->setType(type >= 0 && type <= 3 ? rowKinds[type] : 0);
  auto person = personAt(indexPath);
  cell->setModel(person);
  cell->circle()->setHidden(true);
  if (isPickerMode(comeFrom) && person) {
    // Members, chosen people and the signed-in user all appear ticked. tapPerson ignores members
    // and the signed-in user, so only the tick of a chosen person can be taken off by a tap.
    cell->setFlag(person->isMember || person->isSelect || isSignedInUser(*person));
    cell->changeSelect();
  }
  return cell;
}

std::vector<std::string> SVURMemberListController::sectionIndexTitlesForTableView(ui::TableView&) { return abcArray_; }

// Maps a strip position to the header section of its letter; the first two entries go to the top.
// With letters A and C, position 3 is C: 2 * 3 - 2 = 4 without a class block, and 2 * 3 = 6 with
// one.
int SVURMemberListController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index) {
  if (index < 2) return 0;
  return hasClassBlock() ? 2 * index : 2 * index - 2;
}

std::optional<double> SVURMemberListController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return hasClassBlock() && path.section == 3 ? kClassRowHeight : kRowHeight;
}

std::optional<double> SVURMemberListController::heightForHeaderInSection(ui::TableView&, int section) {
  if (section == 0) return 45;
  // Odd sections hold rows and get no header height, as the even section before them already shows
  // the title.
  return section % 2 == 1 ? 0 : 20;
}

std::shared_ptr<ui::View> SVURMemberListController::viewForHeaderInSection(ui::TableView& table, int section) {
  if (section == 0) {
    // The bar heads the list that shows; the other table gets none.
    const bool shown = pickerTable_ ? &table == pickerTable_.get() : true;
    return shown && !searchController_->isShow() ? searchBar_ : nullptr;
  }
  if (section % 2 == 1) return nullptr;
  auto header = ui::View::make<SVURContactSectionView>({0, 0, 320, 20});
  if (hasClassBlock() && section == 2) {
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
    header->setTitle(info && memberIntOf(info->classType) == 1 ? "选择班级成员" : "选择班级");
    return header;
  }
  const int key = (section - firstLetterSection()) / 2;
  // Guards against a section asked for after the letters have shrunk; such a section simply gets
  // no header.
  if (key < 0 || static_cast<std::size_t>(key) >= keys_.size()) return nullptr;
  header->setTitle(keys_[static_cast<std::size_t>(key)]);
  return header;
}

std::optional<double> SVURMemberListController::heightForFooterInSection(ui::TableView&, int) { return 0.5; }

std::shared_ptr<ui::View> SVURMemberListController::viewForFooterInSection(ui::TableView& tableView, int) {
  return ui::View::make<ui::View>({0, 0, tableView.bounds().size.width, 0.5});
}

// ---- Taps -----------------------------------------------------------------------

void SVURMemberListController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (hasClassBlock() && indexPath.section == 3) {
    tapClassRow();
    return;
  }
  if (auto person = personAt(indexPath)) tapPerson(person, tableView, indexPath);
}

// Handles a tap by mode: a picker toggles the choice, comeFrom 4 hands the person over as a name
// card, and other modes open the person's page. Existing members and the signed-in user are
// ignored in every mode.
void SVURMemberListController::tapPerson(const std::shared_ptr<SVFriendModel>& person, ui::TableView& tableView,
                                         const ui::IndexPath& indexPath) {
  if (person->isMember || isSignedInUser(*person)) return;
  if (isPickerMode(comeFrom)) {
    // The selection strip is told before the row changes. After that, a strip with its flag set
    // stops the tap here and the row keeps its tick, except with comeFrom 7, where the flag is not
    // consulted.
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVSelectUserScrollView::kRefreshNotification, person,
        {{"type", comeFrom}, {"membersCount", members ? members->count() : 0}});
    auto strip = scrollView.lock();
    if (comeFrom != 7 && strip && strip->flag()) return;
    auto cell = std::dynamic_pointer_cast<SVURContactCell>(tableView.cellForRowAtIndexPath(indexPath));
    // The visible cell decides the new state; if the table has no cell for the row, the model's
    // mark does. The result is written to the model too, so a reused cell shows the same choice.
    const bool chosen = cell ? !cell->flag() : !person->isSelect;
    person->isSelect = chosen ? 1 : 0;
    if (cell) {
      cell->setFlag(chosen);
      cell->changeSelect();
    }
    return;
  }
  if (comeFrom == 4) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVURContactViewController::kGetNameCard, person);
    auto navigation = navigationController();
    if (!navigation) return;
    // Goes back to the first conversation screen found from the start of the stack. If there is
    // none, the person has still been posted and this screen stays open.
    for (const auto& screen : navigation->viewControllers())
      if (dynamic_cast<ConversationScreenInputs*>(screen.get())) {
        navigation->popToViewController(screen, true);
        return;
      }
    return;
  }
  openPerson(person, type == kFamily       ? InformationScreenInputs::kFamilyPage
                     : type == kDiscussion ? InformationScreenInputs::kPersonPage
                                           : InformationScreenInputs::kMemberPage);
}

void SVURMemberListController::openPerson(const std::shared_ptr<SVFriendModel>& person,
                                          InformationScreenInputs::PageType informationType) {
  // The lambda captures the arguments by reference, so it is only valid while push is running and
  // must not be stored.
  InformationScreenInputs::push(
      navigationController(),
      [&](InformationScreenInputs& inputs) {
        inputs.type = informationType;
        inputs.model = person;
      },
      "用户详情");
}

// Asks before forwarding to the whole class. Only button index 0 goes on, and only if the screen
// still exists and model was a class; resendBlock then gets 2 and a list holding just the class
// id.
void SVURMemberListController::tapClassRow() {
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
  std::weak_ptr<SVURMemberListController> weak = self();
  auto alert = SVFZAlertView::showWithTitle(
      "温馨提示", kForwardClassMessage,
      [weak, info](long index) {
        auto screen = weak.lock();
        if (index != 0 || !screen || !info) return;
        // The callback is copied first, so it stays valid during the call even if the call
        // replaces or clears resendBlock.
        auto block = screen->resendBlock;
        if (block) block(2, {relations::textOf(info->classId)});
      },
      "确定", {"取消"});
  alert->setTag(kForwardClassAlertTag);
}

// ---- Search ---------------------------------------------------------------------

void SVURMemberListController::searchTextDidChange(const std::string& text, SVURSearchBar&) {
  searchResultModels_.clear();
  if (!text.empty() && memberModels_)
    for (const auto& item : *memberModels_)
      if (auto match = SVURContactViewController::matchPerson(std::dynamic_pointer_cast<SVFriendModel>(item), text))
        searchResultModels_.push_back(std::move(*match));
  searchController_->dispalyResult();
}

int SVURMemberListController::numberOfSectionsInSearchTableView(ui::TableView&) { return 1; }

double SVURMemberListController::searchTableViewHeightForHeaderInSection(ui::TableView&, int) { return 20; }

std::shared_ptr<ui::View> SVURMemberListController::searchTableViewViewForHeaderInSection(ui::TableView&, int) {
  auto header = ui::View::make<SVURContactSectionView>({0, 0, 320, 20});
  header->setTitle(kSearchHeader);
  return header;
}

int SVURMemberListController::searchTableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(searchResultModels_.size());
}

double SVURMemberListController::searchTableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURMemberListController::searchTableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SVURSearchResultCell>(table.dequeueReusableCellWithIdentifier("searchClassCell"));
  if (!cell) cell = ui::TableViewCell::make<SVURSearchResultCell>(ui::TableViewCellStyle::Default, "searchClassCell");
  // The results can be cleared or rebuilt between two reloads, so a row past the end returns the
  // cell without a new model and does not read outside the list.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < searchResultModels_.size())
    cell->setModel(searchResultModels_[static_cast<std::size_t>(path.row)]);
  return cell;
}

// A tap on someone who already belongs to the list does nothing. Others open on the family page
// type, whatever kind of list this is.
void SVURMemberListController::searchTableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= searchResultModels_.size()) return;
  auto person = searchResultModels_[static_cast<std::size_t>(path.row)].person;
  if (!person || isExistingMember(*person)) return;
  openPerson(person, InformationScreenInputs::kFamilyPage);
}

void SVURMemberListController::starShow() { searchResultModels_.clear(); }

// Catches up on reloads that applyLoad skipped during the search, and makes the table ask again
// for the header of section 0, which holds the search bar.
void SVURMemberListController::searchDidHidden() {
  tableView()->reloadData();
  if (pickerTable_) pickerTable_->reloadData();
}

// ---- Pull to refresh ------------------------------------------------------------

void SVURMemberListController::refreshRequest() {
  aRefreshPos_ = 0;
  refreshStart();
  switch (type) {
    case kFamily:
      chainDatasController_->requestFamilyList();
      break;
    case kClass:
      if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model))
        chainDatasController_->requestClassMembersWithClassId(relations::textOf(info->classId));
      break;
    case kGroup:
      if (auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(model))
        chainDatasController_->requestGroupMembersWithGroupId(relations::textOf(info->groupId));
      break;
    default:
      // Without a discussion model no request is sent, so no answer would end the refresh; it is
      // finished at once.
      if (auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(model))
        chainDatasController_->requestDiscussionMembersWithDiscussId(relations::textOf(info->groupId));
      else
        refreshFinish();
      break;
  }
}

// The operation's own result is not read. The list is loaded again through the manager, so it
// takes the same path through applyLoad as the first load.
void SVURMemberListController::refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>&) {
  refreshFinish();
  loadMembers();
}

// Only ends the refresh; the members loaded earlier stay on screen and the status is not shown.
void SVURMemberListController::refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>&,
                                                                     const rt::Status&) {
  refreshFinish();
}
