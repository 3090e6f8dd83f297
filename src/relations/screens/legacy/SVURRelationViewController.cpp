/*
 * Keeps two parallel vectors, the groups and their members, and draws them as an accordion in the
 * main table, while a second table laid over it shows search results. One object is data source
 * for both tables, so each table callback first compares the table's address to decide which data
 * it serves. Status notices lead to refreshUserList(), which rebuilds both vectors and reloads;
 * taps on headers only change b_section_ and index_section_ and reload. Entry 0 of both vectors is
 * a blank that stands for the shortcuts row, so a section number indexes them directly, and code
 * that walks the real lists starts at 1.
 */
#include "relations/screens/legacy/SVURRelationViewController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/BindPhoneScreenInputs.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/photo/SVFZPhotoView.h"
#include "foundation/model/SVModels.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/legacy/SVURUserListManager.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/legacy/LianxiRenCell.h"
#include "relations/screens/legacy/SVGroupContactsViewController.h"

namespace {

const ui::Color kLegacyLine = ui::Color::rgb255(200, 199, 204);

// Folds case byte by byte for search(). The unsigned char parameter matters: tolower is undefined
// for negative values, which the bytes of Chinese UTF-8 text would be wherever char is signed.
std::string legacyLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Needs a shared_ptr that already owns the screen, so it can't be used from a constructor or the
// destructor.
std::shared_ptr<SVURRelationViewController> SVURRelationViewController::self() {
  return std::static_pointer_cast<SVURRelationViewController>(shared_from_this());
}

// The observers were registered with this as their key, so one call drops all three.
SVURRelationViewController::~SVURRelationViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVURRelationViewController::init() {
  SVBaseRefreshViewController::init();
  // -1 equals no section number, so the first tap on a header always takes the opening branch of
  // tapHeadView().
  index_section_ = -1;
}

void SVURRelationViewController::viewDidLoad() {
  SVBaseRefreshViewController::viewDidLoad();
  auto me = self();
  // The closures below outlive this call, in the notification center and in the bar button. They
  // hold the screen weakly so that they don't keep it alive, and each one locks the pointer before
  // use.
  std::weak_ptr<SVURRelationViewController> weak = me;
  auto& center = rt::NotificationCenter::defaultCenter();
  // Posted on the IM socket's queue: the screen's state changes on the main queue.
  center.addObserver(this, "tcpLinkStatus", nullptr, [weak](const rt::Notification& n) {
    // The status is copied out before the hop to the main queue, because n is a reference that
    // need not outlive this callback. A notice without an object as its userInfo, or without the
    // key, yields a null status.
    rt::Json status = n.userInfo.is_object() ? n.userInfo.value("status", rt::Json()) : rt::Json();
    rt::mainQueue()->async([weak, status = std::move(status)] {
      if (auto screen = weak.lock()) screen->changeTcpLinkStatus(status);
    });
  });
  center.addObserver(this, SVURUserListManager::kStatusChangeNotification, nullptr,
                     [weak](const rt::Notification& n) {
                       auto screen = weak.lock();
                       if (!screen) return;
                       // The kind arrives boxed as the notice's object. Anything else becomes a
                       // null value, which userStatusChange() takes as a plain rebuild that
                       // doesn't end a pull.
                       auto number = std::dynamic_pointer_cast<SVBoxedValue>(n.object);
                       screen->userStatusChange(number ? number->value : rt::Json());
                     });
  center.addObserver(this, SVChainDataController::kFailureNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->userStatusFailure();
  });

  view()->setBackgroundColor(ui::Color::clear());
  CustomBarButtonItem::setBarConnectLoadingStatus(navigationItem(), status_, {});
  setBarTitle(title());
  CustomBarButtonItem::setBarRightCustomTarget(
      *navigationItem(),
      [weak] {
        if (auto screen = weak.lock()) screen->doRightBarClick();
      },
      "addFriend_normal@2x", "addFriend_push@2x");

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // Must run before the table gets its data source and reloads: the height and the cell of section
  // 0 use topView_ without a null check.
  loadTopView();
  auto table = tableView();
  // The table fills the space between 64 points at the top and 49 at the bottom; a 568-point
  // screen leaves it 455.
  table->setFrame({0, 64, view()->bounds().size.width, screen.height - 49 - 64});
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  table->setBackgroundColor(ui::Color::white(1));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  loadTableHeaderView();
  refreshUserList();
  // Starts scrolled past the 40-point search bar, which then appears when the user pulls down. It
  // comes after refreshUserList(), so the table has its rows by then.
  table->setContentOffset({0, 44}, false);
}

// Builds the view that cellForRowAtIndexPath() puts into the single row of section 0. Its height
// of 124 is 100 for the shortcuts plus 24 for the caption, and heightForRowAtIndexPath() reads it
// back from the frame.
void SVURRelationViewController::loadTopView() {
  const double width = ui::Screen::mainScreen().bounds().size.width;
  topView_ = ui::View::make<ui::View>({0, 0, width, 124});
  auto shortcuts = ui::View::make<ui::ScrollView>({0, 0, width, 100});
  topView_->addSubview(shortcuts);
  const char* titles[] = {"班群", "通讯录", "公众号", "订阅号"};
  const char* images[] = {"contacts_class_group", "contacts_phone", "contacts_public_account", "contacts_sub_account"};
  // Four columns with five gaps of 10: a 320-point width gives b = 67.5, so the two buttons made
  // here start at x = 10 and x = 87.5 and are 87.5 high.
  const double b = (width - 50) / 4;
  std::weak_ptr<SVURRelationViewController> weak = self();
  for (int i = 0; i < 2; ++i) {  // the list's count less its last two
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({(b + 10) * (i % 4) + 10, (b + 10) * (i / 4) + 10, b, b + 20});
    button->setTag(i);
    button->setTitle(titles[i], ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(12));
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->setImage(ui::Image::named(std::string(images[i]) + "_normal"), ui::ControlStateNormal);
    button->setImage(ui::Image::named(std::string(images[i]) + "_press"), ui::ControlStateHighlighted);
    // The insets stack the title under the picture: 20 points at the bottom lift the image, while
    // the title moves down by 55 and left by nearly a button's width. With b = 67.5 the title's
    // left inset is -52.5 for the first button and -49.5 for the second.
    button->setImageEdgeInsets({0, 0, 20, i == 0 ? -28.0 : -14.0});
    button->setTitleEdgeInsets({55, (i == 0 ? 15 : 18) - b, 0, 0});
    button->setBackgroundColor(ui::Color::clear());
    button->addTarget(
        this,
        [weak, i](ui::Control&) {
          if (auto screen = weak.lock()) screen->clickTopButton(i);
        },
        ui::ControlEventTouchUpInside);
    shortcuts->addSubview(button);
  }
  auto caption = ui::View::make<ui::Label>({0, 100, width, 24});
  caption->setText("   联系人列表");
  caption->setFont(ui::Font::systemFont(13));
  caption->setTextColor(ui::Color::white(128.0 / 255));
  caption->setBackgroundColor(ui::Color::white(247.0 / 255));
  caption->setUserInteractionEnabled(false);
  topView_->addSubview(caption);
}

// Makes the search bar, which scrolls with the main table as its header, and the result table,
// which is fixed on the screen. The result table starts at 104, just under where the bar sits when
// the main table is at its top, and is 415 high on a 568-point screen.
void SVURRelationViewController::loadTableHeaderView() {
  searchBar_ = ui::View::make<SVURSearchBar>({0, 0, 320, 40});
  searchBar_->setDelegate(std::static_pointer_cast<SVURSearchBarDelegate>(self()));
  tableView()->setTableHeaderView(searchBar_);
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  resultTableView_ = ui::TableView::create({0, 64 + 40, screen.width, screen.height - 64 - 40 - 49});
  resultTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  resultTableView_->setBackgroundColor(ui::Color::white(1));
  resultTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  resultTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  // Stays hidden until searchBarTextDidChange() shows it; while visible it covers the main table.
  resultTableView_->setHidden(true);
  view()->addSubview(resultTableView_);
}

// ---- Lists ----------------------------------------------------------------------

void SVURRelationViewController::refreshUserList() {
  // Both vectors are emptied and refilled together, because every user of a section number expects
  // the same index to mean the same group in each. The open section is remembered by number and
  // isn't reset here.
  groupInfo_.clear();
  contactsArray_.clear();
  const auto& list = SVURUserListManager::sharedInstance()->groupListArray();
  if (list)
    for (const auto& group : *list) {
      // A null group is skipped before either push, so the vectors stay aligned.
      if (!group) continue;
      auto info = std::make_shared<GroupInfo>();
      info->classID = group->groupId;
      info->classAvatar = group->groupAvatar;
      info->className_ = group->groupName;
      info->qunType = group->quntype;
      groupInfo_.push_back(info);
      contactsArray_.push_back(group->memberArray);
    }
  // The blank pair takes index 0 for the shortcuts row. Three groups therefore give four entries,
  // with the groups at sections 1 to 3; with no list at all, the shortcuts row is still shown.
  groupInfo_.insert(groupInfo_.begin(), std::make_shared<GroupInfo>());
  contactsArray_.insert(contactsArray_.begin(), std::vector<std::shared_ptr<UserInfo>>());
  tableView()->reloadData();
}

void SVURRelationViewController::changeTcpLinkStatus(const rt::Json& status) {
  status_ = status;
  CustomBarButtonItem::setBarConnectLoadingStatus(navigationItem(), status, {});
}

void SVURRelationViewController::userStatusChange(const rt::Json& object) {
  // Only kind 1 ends a pull, but every notice, whatever its kind, rebuilds the lists below.
  if (object.is_number() && rt::intValue(object) == 1) refreshFinish();
  refreshUserList();
}

void SVURRelationViewController::userStatusFailure() { refreshFinish(); }

void SVURRelationViewController::refreshRequest() {
  // Stays true until refreshFinish() runs, from a kind 1 notice or from userStatusFailure().
  isLoading_ = true;
  refreshStart();
}

void SVURRelationViewController::refreshFinish() {
  isLoading_ = false;
  // The base name is spelled out because a bare refreshFinish() would call this method again
  // without end.
  SVBaseRefreshViewController::refreshFinish();
}

void SVURRelationViewController::doRightBarClick() {
  auto page = ui::makeScreen(AddFriendScreenInputs::kAddFriend);
  auto navigation = navigationController();
  if (!page || !navigation) return;
  page->setTitle("添加朋友");
  page->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(page, true);
}

// The tag is the button's index in loadTopView(): 0 opens the group list, 1 the phone book or the
// bind screen. Any other tag does nothing.
void SVURRelationViewController::clickTopButton(int tag) {
  auto navigation = navigationController();
  if (!navigation) return;
  if (tag == 0) {
    auto groups = ui::ViewController::make<SVGroupContactsViewController>();
    // Skips the blank entry in both vectors, so the next screen gets real groups counted from 0
    // and still aligned. This relies on refreshUserList() having run, since begin() + 1 needs at
    // least that one entry.
    groups->setGroupInfo({groupInfo_.begin() + 1, groupInfo_.end()});
    groups->setContactArray({contactsArray_.begin() + 1, contactsArray_.end()});
    groups->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(groups, true);
  } else if (tag == 1) {
    // The phone book once a number is bound (the bind screen keeps it under
    // "BindPhoneNumber" and the user id), else the bind screen, by class name.
    const auto userId = UserSession::currentUserId();
    // With no current user the test stops at userId, so the empty optional isn't dereferenced and
    // the user counts as not bound.
    const bool bound =
        userId && !rt::UserDefaults::standard().objectForKey(std::string("BindPhoneNumber") + *userId).is_null();
    std::shared_ptr<ui::ViewController> page;
    if (bound)
      page = ui::ViewController::make<SVAddressBookViewController>();
    else
      page = ui::makeScreen(BindPhoneScreenInputs::kBindPhone);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
  }
}

// Keeps at most one section open. With 2 open, a tap on 3 closes 2, reloads, then opens 3; a
// second tap on 3 closes it but leaves index_section_ at 3. The index alone therefore doesn't mean
// open, and readers must test b_section_ with it.
void SVURRelationViewController::tapHeadView(int section) {
  auto table = tableView();
  if (section == index_section_) {
    b_section_ = !b_section_;
  } else {
    if (b_section_) {
      b_section_ = false;
      table->reloadData();
    }
    b_section_ = true;
  }
  index_section_ = section;
  table->reloadData();
  // Closing a section, or opening one without members, needs no scrolling.
  if (!b_section_ || section < 0 || static_cast<std::size_t>(section) >= contactsArray_.size() ||
      contactsArray_[static_cast<std::size_t>(section)].empty())
    return;
  const ui::Rect header = table->rectForHeaderInSection(section);
  const double visibleBottom = table->contentOffset().y + table->frame().size.height;
  // Scrolls on by one row height when the opened header sits so low that its rows would be out of
  // sight. With a 455-point table at offset 0, a header at y = 400 gives 400 + 44 + 20 = 464,
  // which is past 455, so the offset becomes 50.
  if (header.origin.y + header.size.height + 20 > visibleBottom)
    table->setContentOffset({0, table->contentOffset().y + 50}, true);
}

std::shared_ptr<ui::Image> SVURRelationViewController::getGrayImage(const std::shared_ptr<ui::Image>& image) {
  return image ? image->grayscale() : nullptr;
}

// ---- Search ---------------------------------------------------------------------

void SVURRelationViewController::search(const std::string& text) {
  // Returns before the clear, so the earlier results survive an emptied field;
  // searchBarTextDidChange() depends on this.
  if (text.empty()) return;
  resultArray_.clear();
  const std::string wanted = legacyLower(text);
  std::set<int> seen;
  // Starts at 1 to pass over the blank entry of the shortcuts row.
  for (std::size_t section = 1; section < contactsArray_.size(); ++section)
    for (const auto& member : contactsArray_[section]) {
      if (!member) continue;
      const bool byName = legacyLower(member->userName.value_or("")).find(wanted) != std::string::npos;
      const bool byId = std::to_string(member->userID).find(wanted) != std::string::npos;
      // The id is recorded only after a match, because && stops before insert otherwise. Someone
      // in two lists appears once, with the record from the earlier list, yet a first record that
      // doesn't match won't block a later one that does.
      if ((byName || byId) && seen.insert(member->userID).second) resultArray_.push_back(member);
    }
  // The sort must be stable to keep people in list order within the online and the offline part.
  // Members A (offline), B (online), C (offline), D (online) come out as B, D, A, C.
  std::stable_sort(resultArray_.begin(), resultArray_.end(),
                   [](const auto& a, const auto& b) { return a->isOnline > b->isOnline; });
}

void SVURRelationViewController::searchBarTextDidBeginEditing(SVURSearchBar& bar) {
  bar.setShowsCancelButton(true);
}

void SVURRelationViewController::searchBarTextDidChange(SVURSearchBar&, const std::string& text) {
  search(text);
  // Hidden only if the field is empty and no results are held. Typing a name that matches and then
  // deleting it leaves the table visible with the last results; the cancel button is what closes
  // it.
  resultTableView_->setHidden(text.empty() && resultArray_.empty());
  resultTableView_->reloadData();
}

void SVURRelationViewController::searchBarCancelButtonClicked(SVURSearchBar& bar) {
  bar.setText("");
  bar.setShowsCancelButton(false);
  bar.textField()->resignFirstResponder();
  // Hides the table outright, since resultArray_ isn't cleared and the test in
  // searchBarTextDidChange() could keep it on screen.
  resultTableView_->setHidden(true);
}

// ---- Table ----------------------------------------------------------------------

int SVURRelationViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  if (&tableView == resultTableView_.get()) return 1;
  return static_cast<int>(groupInfo_.size());
}

int SVURRelationViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  if (&tableView == resultTableView_.get()) return static_cast<int>(resultArray_.size());
  if (section == 0) return 1;
  // Every closed section reports no rows, which is how the accordion folds. The size check covers
  // an open index that lies beyond a list that has since become shorter.
  if (!b_section_ || section != index_section_ || static_cast<std::size_t>(section) >= contactsArray_.size()) return 0;
  return static_cast<int>(contactsArray_[static_cast<std::size_t>(section)].size());
}

std::optional<double> SVURRelationViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // The table check comes first because the result table's only section is also number 0 and needs
  // the normal row height.
  if (&tableView != resultTableView_.get() && indexPath.section == 0) return topView_->frame().size.height;
  return kRowHeight;
}

std::optional<double> SVURRelationViewController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  if (&tableView == resultTableView_.get() || section == 0) return 0;
  const auto at = static_cast<std::size_t>(section);
  // Must agree with viewForHeaderInSection(): a group of qunType 1 gets height 0 here and no view
  // there. As rows appear only after a header tap, its members are reachable only by search or the
  // group shortcut.
  return at < groupInfo_.size() && groupInfo_[at]->qunType == 1 ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> SVURRelationViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  if (&tableView == resultTableView_.get() || section == 0) return nullptr;
  const auto at = static_cast<std::size_t>(section);
  if (at >= groupInfo_.size() || groupInfo_[at]->qunType == 1) return nullptr;
  const double width = ui::Screen::mainScreen().bounds().size.width;
  auto header = ui::View::make<ui::View>({0, 0, width, kHeaderHeight});
  header->setBackgroundColor(ui::Color::white(1));
  header->setTag(section + kHeaderTagBase);
  std::weak_ptr<SVURRelationViewController> weak = self();
  // The section number is captured by value, so a header is tied to the position it was built for;
  // each reload asks for headers anew.
  header->addGestureRecognizer(
      ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak, section](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->tapHeadView(section);
      }));
  auto arrow = ui::View::make<ui::ImageView>({15, 17, 11, 11});
  arrow->setImage(ui::Image::named("contact_turn.png"));
  // The quarter turn marks the open section. tapHeadView() changes only the state and reloads, so
  // the arrow is set while the header is being built.
  if (b_section_ && section == index_section_) arrow->setTransform(ui::AffineTransform::makeRotation(M_PI / 2));
  header->addSubview(arrow);
  auto name = ui::View::make<ui::Label>({44, 0, 200, 44});
  name->setText(groupInfo_[at]->className_);
  name->setFont(ui::Font::boldSystemFont(16));
  name->setTextColor(ui::Color::black());
  header->addSubview(name);
  int online = 0;
  // Null members don't count as online but are part of the total. Five online among twelve entries
  // reads "5/12".
  for (const auto& member : contactsArray_[at])
    if (member && member->isOnline) ++online;
  auto count = ui::View::make<ui::Label>({width - 100, 0, 89, 44});
  count->setText(std::to_string(online) + "/" + std::to_string(contactsArray_[at].size()));
  count->setFont(ui::Font::systemFont(12));
  count->setTextColor(ui::Color::white(128.0 / 255));
  count->setTextAlignment(ui::TextAlignment::Right);
  header->addSubview(count);
  auto line = ui::View::make<ui::View>({0, 43.5, 320, 0.5});
  line->setBackgroundColor(kLegacyLine);
  header->addSubview(line);
  return header;
}

// Fills a row for either table, and the callers then adjust the role and duties labels. Cells are
// reused, so whatever one member may change has to be set again for the next, including hiding
// what isn't wanted. The result is always a LianxiRenCell, which lets the callers use a static
// cast.
std::shared_ptr<ui::TableViewCell> SVURRelationViewController::memberCell(ui::TableView& tableView,
                                                                          const std::shared_ptr<UserInfo>& member,
                                                                          bool familyList, bool lastRow,
                                                                          const std::string& identifier) {
  // The dynamic cast gives null both when nothing can be reused and when the cell is of another
  // class. The latter matters for "cell", an identifier that the result table also gives to its
  // plain fallback cells.
  auto cell = std::dynamic_pointer_cast<LianxiRenCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = LianxiRenCell::create(identifier);
  cell->setBackgroundColor(ui::Color::white(1));
  // A line is added at the end of every pass, so the old ones must go first or they would pile up
  // on a reused cell.
  cell->removeSeparatorLines();
  // If the cell still carries the shortcuts view, that view is taken out so it doesn't lie over
  // the member.
  if (topView_->superview() && topView_->superview() == cell->contentView()) topView_->removeFromSuperview();
  const bool online = member->isOnline != 0;
  auto avatar = cell->Outlet_avatar_Image();
  avatar->setFrame({13, 8, 39, 39});
  avatar->layer().setCornerRadius(2);
  auto placeholder = ui::Image::named("svfz_icon_header");
  // Set before any loading, so a reused cell doesn't show the previous person's picture while the
  // new one is fetched, or when there is none.
  avatar->imageView()->setImage(online ? placeholder : getGrayImage(placeholder));
  // An offline member keeps the grey head: a loaded picture would come in colour.
  const std::string address = member->avatar.value_or("");
  if (online && !address.empty()) avatar->setImageURLForURL(address);
  cell->Outlet_userName_Label()->setText(member->userName.value_or(""));
  cell->Outlet_userName_Label()->setFont(ui::Font::boldSystemFont(16));
  for (const auto& hidden : {cell->Outlet_Date_Label(), cell->Outlet_Latest_Label()}) hidden->setHidden(true);
  cell->Outlet_Latest_Image()->setHidden(true);
  auto role = cell->Outlet_userRole_Label();
  role->setTextColor(ui::Color::white(1));
  role->setBackgroundColor(ui::Color::rgb255(139, 195, 255));
  role->layer().setCornerRadius(2);
  role->setHidden(true);
  const std::string reserve = member->reserve.value_or("");
  // In the family list the badge shows the member's reserve text. If that is empty, or in other
  // lists, only userRole 2 gets a badge; for everyone else it stays hidden as set above.
  if (familyList && !reserve.empty()) {
    role->setText(reserve);
    role->setHidden(false);
  } else if (member->userRole == 2) {
    role->setText("老师");
    role->setHidden(false);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  auto selected = ui::View::make<ui::View>(cell->frame());
  selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
  cell->setSelectedBackgroundView(selected);
  const double width = ui::Screen::mainScreen().bounds().size.width;
  // The line sits in the last half point of the 50-point row. It starts at 65, clear of the avatar
  // that ends at 52, except on the last row, where it begins at the left edge.
  cell->addSeparatorLine(lastRow ? 0 : 65, 49.5, width, kLegacyLine);
  return cell;
}

std::shared_ptr<ui::TableViewCell> SVURRelationViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (&tableView == resultTableView_.get()) {
    // search() changes the results before the table reloads, so a row may be asked for that no
    // longer exists; it gets an empty cell.
    if (row >= resultArray_.size()) return ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    auto cell = std::static_pointer_cast<LianxiRenCell>(
        memberCell(tableView, resultArray_[row], false, row + 1 == resultArray_.size(), "cell"));
    // Result rows show the user id in place of the badge, so this has to come after memberCell(),
    // which may have made the badge visible.
    cell->Outlet_userRole_Label()->setHidden(true);
    cell->Outlet_duties_Label()->setText(std::to_string(resultArray_[row]->userID));
    cell->Outlet_duties_Label()->setHidden(false);
    return cell;
  }
  if (indexPath.section == 0) {
    auto cell = ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "topCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // There is one shortcuts view but a new cell each time, so the view is moved out of its former
    // cell into this one.
    topView_->removeFromSuperview();
    cell->contentView()->addSubview(topView_);
    return cell;
  }
  const auto section = static_cast<std::size_t>(indexPath.section);
  // The indexes are used unchecked and rely on numberOfRowsInSection() having counted the same
  // vectors; refreshUserList() reloads the table as soon as it has replaced them.
  const auto& members = contactsArray_[section];
  auto cell = std::static_pointer_cast<LianxiRenCell>(
      memberCell(tableView, members[row], groupInfo_[section]->classID == -1, row + 1 == members.size(),
                 LianxiRenCell::kIdentifier));
  const std::string duties = members[row]->duties.value_or("");
  cell->Outlet_duties_Label()->setText(duties == "学生" ? "" : duties);
  cell->Outlet_duties_Label()->setHidden(true);
  return cell;
}

void SVURRelationViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  std::shared_ptr<UserInfo> member;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (&tableView == resultTableView_.get()) {
    if (row < resultArray_.size()) member = resultArray_[row];
  } else if (indexPath.section > 0) {
    const auto section = static_cast<std::size_t>(indexPath.section);
    if (section < contactsArray_.size() && row < contactsArray_[section].size()) member = contactsArray_[section][row];
  }
  // A tap on the shortcuts row, or on a row that is no longer in the lists, ends here with no
  // member found.
  if (!member) return;
  // The conversation takes its peer as a relation record.
  auto peer = SVFriendModel::createWithDictionary({{"userId", std::to_string(member->userID)},
                                                   {"userName", member->userName.value_or("")},
                                                   {"avatar", member->avatar.value_or("")}});
  contacts::openConversation(navigationController(), contacts::kPersonChat, peer);
}
