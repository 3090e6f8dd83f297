/*
 * Keeps the choice of receivers in two parallel stores: a map keyed by user id, which answers
 * whether a member is chosen, and the ordered entry list that the bottom strip was created over.
 * Taps on rows, section boxes and the strip lead to the add, delete and clear methods, which
 * change both stores, recompute the select-all marks and then refresh table and strip. Rows and
 * headers read their ticks from this state when the table asks for them, so the marks must be
 * right before a reload. Those methods use the table and strip unchecked and therefore need
 * viewDidLoad to have run.
 */
#include "chat/screens/broadcast/SVSendMuchViewController.h"

#include <algorithm>
#include <cmath>

#include "chat/screens/broadcast/SVSendMuchSelectCell.h"
#include "common/navigation/GroupListInputs.h"
#include "common/photo/SVFZIconLoader.h"
#include "platform/runtime/app/Localized.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"
#include "relations/legacy/SVURUserListManager.h"

namespace {

const ui::Color kSendMuchLine = ui::Color::rgb255(200, 199, 204);

}  // namespace

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from the
// constructor or the destructor.
std::shared_ptr<SVSendMuchViewController> SVSendMuchViewController::self() {
  return std::static_pointer_cast<SVSendMuchViewController>(shared_from_this());
}

// Ends the observation that viewDidLoad registered under this same pointer.
SVSendMuchViewController::~SVSendMuchViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Rebuilds the sections from the manager's groups. Each group gets a new object with its own
// member vector, so sorting a section leaves the manager's order alone, while the members
// themselves stay shared. Null and empty groups are skipped, which shifts the section numbers: if
// the second of three groups is empty, the third becomes section 1. Without a group list the table
// is simply empty.
void SVSendMuchViewController::getListData() {
  dataSource_.clear();
  const auto& groups = SVURUserListManager::sharedInstance()->groupListArray();
  if (!groups) return;
  for (const auto& group : *groups) {
    if (!group || group->memberArray.empty()) continue;
    auto copy = std::make_shared<SVURGroupInfoData>();
    copy->groupAvatar = group->groupAvatar;
    copy->groupName = group->groupName;
    copy->groupId = group->groupId;
    copy->quntype = group->quntype;
    copy->memberArray = group->memberArray;
    dataSource_.push_back(copy);
  }
}

void SVSendMuchViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = self();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setBackgroundColor(ui::Color::clear());
  setBarTitle(rt::tr("联系人"));
  setBarLeftTarget(me, &SVSendMuchViewController::backNav);
  getListData();
  // Entries handed in by the opener are entered in the map so that their rows start ticked.
  // Entries of another kind stay in the list but get no key. The list pointer must not be null
  // here.
  for (const auto& entry : *sendUserIdArray)
    if (auto user = std::dynamic_pointer_cast<UserInfo>(entry)) dicOfSendUser_[std::to_string(user->userID)] = user;
  view()->setBackgroundColor(ui::Color::patternImage(ui::Image::named("bg.png")));

  // The table starts 64 down and leaves 48 at the bottom for the strip: on a screen 568 high it is
  // 456 high and ends at 520, where the strip begins.
  tableView_ = ui::TableView::create({0, 64, screen.width, screen.height - 112}, ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView_->setSeparatorColor(ui::Color::clear());
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(tableView_);
  if (showGroupListButton) {
    auto header = ui::Button::buttonWithType(ui::ButtonType::Custom);
    header->setFrame({0, 0, 320, 44});
    auto label = ui::View::make<ui::Label>({40, 0, 280, 44});
    label->setText("群组");
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::clear());
    label->setUserInteractionEnabled(false);
    header->addSubview(label);
    auto line = ui::View::make<ui::View>({0, 43.5, 320, 0.5});
    line->setBackgroundColor(kSendMuchLine);
    header->addSubview(line);
    // The header belongs to the table, which the picker owns, so a strong capture here would form
    // a cycle and keep the picker alive.
    header->addTarget(this, [weak = std::weak_ptr<SVSendMuchViewController>(me)](ui::Control&) {
      if (auto picker = weak.lock()) picker->showGroupList();
    }, ui::ControlEventTouchUpInside);
    tableView_->setTableHeaderView(header);
  }
  for (auto& section : dataSource_) {
    auto& members = section->memberArray;
    // Two passes give one combined order: online number first, role second, both descending. The
    // second sort has to be stable to keep the role order among equals. With (role 2, online 0),
    // (role 1, online 1) and (role 2, online 1), the result is the third, the second, then the
    // first.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a->userRole > b->userRole; });
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a->isOnlineNumber > b->isOnlineNumber; });
  }
  // Runs after the map is seeded, so a section whose members were all handed in starts with its
  // box ticked.
  isSelectAll();
  tableviewOfSendUser_ = SVHorizonView::create({0, screen.height - 48, 320, 50}, sendUserIdArray);
  tableviewOfSendUser_->setDelegate(std::static_pointer_cast<SVHorizonViewDelegate>(me));
  view()->addSubview(tableviewOfSendUser_);
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVURUserListManager::kPostListChangeNotification, nullptr,
      [weak = std::weak_ptr<SVSendMuchViewController>(me)](const rt::Notification&) {
        if (auto picker = weak.lock()) picker->listFriendChange();
      });
  tableView_->reloadData();
}

// Only the sections are replaced; the map and the entry list are untouched, so a chosen member
// stays chosen even when no group lists them any more.
void SVSendMuchViewController::listFriendChange() {
  getListData();
  if (tableView_) tableView_->reloadData();
}

void SVSendMuchViewController::showGroupList() {
  auto chooser = ui::makeScreen(GroupListInputs::kScreen);
  auto* inputs = dynamic_cast<GroupListInputs*>(chooser.get());
  auto navigation = navigationController();
  // Without a chooser that offers the typed inputs, or without a navigation controller to push it
  // on, the tap does nothing.
  if (!inputs || !navigation) return;
  inputs->chooserTitle = "选择群组发送";
  chooser->setTitle("选择群组发送");
  inputs->didSelectAGroup = [weak = std::weak_ptr<SVSendMuchViewController>(self())](
                                const std::shared_ptr<rt::Object>& group, int) {
    auto picker = weak.lock();
    auto row = std::dynamic_pointer_cast<GroupInfo>(group);
    if (!picker || !row) return;
    // The GroupInfo pointer selects the delegate overload for a single group; the strip's send
    // button uses the overload that takes the entry list.
    if (auto listener = picker->delegate.lock()) listener->sendMuchViewControllerDelegate(*picker, row);
  };
  navigation->pushViewController(chooser, true);
}

bool SVSendMuchViewController::isChosen(const UserInfo& member) const {
  return dicOfSendUser_.count(std::to_string(member.userID)) > 0;
}

bool SVSendMuchViewController::sectionIsShowWithSection(int section) const {
  return dicOfIsShow_.count(std::to_string(section)) > 0;
}

void SVSendMuchViewController::clickButton(int section) {
  const std::string key = std::to_string(section);
  // erase returns how many keys it removed, so one call both tests and closes. The first tap on
  // section 3 removes nothing and inserts "3", which opens it; the second removes "3" and closes
  // it.
  if (!dicOfIsShow_.erase(key)) dicOfIsShow_.insert(key);
  tableView_->reloadData();
}

// The section number travels in the box's tag. The box is flipped first, and its new state then
// decides whether the whole section is added or removed.
void SVSendMuchViewController::selectAllBtnClick(ui::Button& box) {
  const int section = static_cast<int>(box.tag());
  if (section < 0 || section >= static_cast<int>(dataSource_.size())) return;
  box.setSelected(!box.isSelected());
  const auto members = dataSource_[static_cast<std::size_t>(section)]->memberArray;
  if (box.isSelected()) {
    // This mark is provisional: addGroup ends in isSelectAll, which works out the marks of all
    // sections again from the members actually chosen.
    dicOfSelectAll_.insert(section);
    addGroup(members);
  } else {
    dicOfSelectAll_.erase(section);
    deleteGroup(members);
    tableView_->reloadData();
  }
}

// Recomputes the marks and returns nothing. It covers all sections because one member may be
// listed in several: with sections {1, 2} and {2}, choosing 2 marks only the second, and choosing
// 1 as well marks the first.
void SVSendMuchViewController::isSelectAll() {
  for (std::size_t s = 0; s < dataSource_.size(); ++s) {
    const auto& members = dataSource_[s]->memberArray;
    // all_of is true for an empty range, so the extra test keeps a section without members from
    // being marked.
    const bool all = !members.empty() && std::all_of(members.begin(), members.end(),
                                                     [&](const auto& m) { return isChosen(*m); });
    if (all)
      dicOfSelectAll_.insert(static_cast<int>(s));
    else
      dicOfSelectAll_.erase(static_cast<int>(s));
  }
}

void SVSendMuchViewController::addSendUser(const std::shared_ptr<UserInfo>& member) {
  if (!member) return;
  const std::string key = std::to_string(member->userID);
  // The id key keeps a member from entering the list twice. The entry is appended before the strip
  // is told to add a row, because the strip works on this same list.
  if (!dicOfSendUser_.count(key)) {
    dicOfSendUser_[key] = member;
    sendUserIdArray->push_back(member);
    tableviewOfSendUser_->addRow();
  }
  isSelectAll();
  tableView_->reloadData();
}

// The index returned is the position before the removal, which is what the strip needs to drop the
// matching row. With ids 7, 9, 4, removing 9 returns 1 and leaves 7, 4.
long SVSendMuchViewController::removeFirstMatch(int id) {
  for (std::size_t i = 0; i < sendUserIdArray->size(); ++i) {
    const auto& entry = (*sendUserIdArray)[i];
    int entryId = 0;
    if (auto user = std::dynamic_pointer_cast<UserInfo>(entry))
      entryId = user->userID;
    else if (auto group = std::dynamic_pointer_cast<GroupInfo>(entry))
      entryId = group->classID;
    else
      return -1;
    if (entryId == id) {
      sendUserIdArray->erase(sendUserIdArray->begin() + static_cast<long>(i));
      return static_cast<long>(i);
    }
  }
  return -1;
}

void SVSendMuchViewController::deleteSendUser(const std::shared_ptr<UserInfo>& member) {
  // Erasing from the map doubles as the test: a null member or one not chosen returns here, before
  // the list and strip are touched.
  if (!member || !dicOfSendUser_.erase(std::to_string(member->userID))) return;
  isSelectAll();
  tableView_->reloadData();
  const long index = removeFirstMatch(member->userID);
  if (index >= 0) tableviewOfSendUser_->deleteRowWithIndex(index);
  tableView_->reloadData();
}

// Adds everyone first and refreshes once at the end, instead of row by row as addSendUser does.
// Members already chosen are skipped and keep their place: with 5 chosen, adding 4, 5, 6 gives 5,
// 4, 6. Unlike addSendUser, it expects no null members.
void SVSendMuchViewController::addGroup(const std::vector<std::shared_ptr<UserInfo>>& members) {
  for (const auto& member : members) {
    const std::string key = std::to_string(member->userID);
    if (dicOfSendUser_.count(key)) continue;
    dicOfSendUser_[key] = member;
    sendUserIdArray->push_back(member);
  }
  isSelectAll();
  tableView_->reloadData();
  tableviewOfSendUser_->reloadDataNotAnimation();
  tableviewOfSendUser_->scrollToEnd();
}

// Removes the members wherever else they are listed too, so another section sharing one of them
// loses its mark in isSelectAll.
void SVSendMuchViewController::deleteGroup(const std::vector<std::shared_ptr<UserInfo>>& members) {
  for (const auto& member : members) {
    if (!dicOfSendUser_.erase(std::to_string(member->userID))) continue;
    removeFirstMatch(member->userID);
  }
  isSelectAll();
  tableviewOfSendUser_->reloadData();
  tableView_->reloadData();
}

void SVSendMuchViewController::clearAllSendUser() {
  dicOfSendUser_.clear();
  // The list is emptied in place, not replaced, because the strip and possibly the opener hold the
  // same pointer.
  sendUserIdArray->clear();
  isSelectAll();
  tableView_->reloadData();
  tableviewOfSendUser_->reloadData();
}

// Type 0 removes the entry at index, 1 clears the choice and 2 sends; other values are ignored.
// Only type 0 reads the index. An entry that is not a user casts to null, which deleteSendUser
// ignores.
void SVSendMuchViewController::horizonViewDelegate(SVHorizonView&, long index, int type) {
  if (type == 0) {
    if (index >= 0 && static_cast<std::size_t>(index) < sendUserIdArray->size())
      deleteSendUser(std::dynamic_pointer_cast<UserInfo>((*sendUserIdArray)[static_cast<std::size_t>(index)]));
  } else if (type == 1) {
    clearAllSendUser();
  } else if (type == 2) {
    if (auto listener = delegate.lock()) listener->sendMuchViewControllerDelegate(*this, sendUserIdArray);
  }
}

void SVSendMuchViewController::backNav() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<ui::Image> SVSendMuchViewController::getGrayImage(const std::shared_ptr<ui::Image>& image) {
  return image ? image->grayscale() : nullptr;
}

// --- Table --------------------------------------------------------------------

int SVSendMuchViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(dataSource_.size());
}

int SVSendMuchViewController::numberOfRowsInSection(ui::TableView&, int section) {
  // Collapsing works through this count alone: a closed section keeps its header but reports no
  // rows.
  if (section < 0 || section >= static_cast<int>(dataSource_.size()) || !sectionIsShowWithSection(section)) return 0;
  return static_cast<int>(dataSource_[static_cast<std::size_t>(section)]->memberArray.size());
}

std::optional<double> SVSendMuchViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> SVSendMuchViewController::heightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

// Makes a new header on each call, so arrow and box show the state at the time of the reload. The
// full-width button lies at the bottom and toggles the section.
std::shared_ptr<ui::View> SVSendMuchViewController::viewForHeaderInSection(ui::TableView&, int section) {
  const auto& group = dataSource_.at(static_cast<std::size_t>(section));
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  std::weak_ptr<SVSendMuchViewController> weak = self();
  auto header = ui::View::make<ui::View>({0, 0, 320, 44});
  header->setBackgroundColor(ui::Color::whiteColor());
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({0, 0, 320, 44});
  button->setBackgroundColor(ui::Color::whiteColor());
  button->setTag(section);
  button->addTarget(this, [weak](ui::Control& control) {
    if (auto picker = weak.lock()) picker->clickButton(static_cast<int>(control.tag()));
  }, ui::ControlEventTouchUpInside);
  header->addSubview(button);

  const ui::Font nameFont = ui::Font::boldSystemFont(16);
  const ui::Font countFont = ui::Font::systemFont(16);
  const std::string count = "(" + std::to_string(group->memberArray.size()) + ")";
  const double countWidth = ui::TextMetrics::sizeOfText(count, countFont, {1000, 44}).width;
  // The name gives way so that the count stays visible. On a 320 wide screen with a count 24 wide,
  // the limit is 320 - 58 - 44 - 24 = 194, so name and count end at 44 + 194 + 24 = 262, where the
  // select-all box begins.
  const double nameWidth = std::min(ui::TextMetrics::sizeOfText(group->groupName, nameFont, {1000, 44}).width + 2,
                                    screenWidth - 58 - 44 - countWidth);
  auto name = ui::View::make<ui::Label>({44, 0, nameWidth, 44});
  name->setText(group->groupName);
  name->setFont(nameFont);
  name->setTextColor(ui::Color::black());
  name->setBackgroundColor(ui::Color::clear());
  name->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
  // The count label is a child placed at the name's right edge, wholly outside its bounds, so
  // clipping would hide it.
  name->setClipsToBounds(false);
  name->setUserInteractionEnabled(false);
  auto countLabel = ui::View::make<ui::Label>({nameWidth, 0, countWidth, 41});
  countLabel->setText(count);
  countLabel->setFont(countFont);
  countLabel->setTextColor(ui::Color::gray());
  name->addSubview(countLabel);
  header->addSubview(name);

  auto line = ui::View::make<ui::View>({0, 43.5, 320, 0.5});
  line->setBackgroundColor(kSendMuchLine);
  header->addSubview(line);
  // Added after the full-width button and so above it: a tap on the box selects the section
  // instead of opening or closing it.
  if (canSelectAll) {
    auto box = ui::Button::buttonWithType(ui::ButtonType::Custom);
    box->setFrame({262, 0, 48, 48});
    box->setTag(section);
    box->setImage(ui::Image::named("sendMuchCellSelected_bg.png"), ui::ControlStateNormal);
    box->setImage(ui::Image::named("sendMuchCellSelected.png"), ui::ControlStateSelected);
    box->setSelected(sectionIsSelectedAll(section));
    box->addTarget(this, [weak](ui::Control& control) {
      if (auto picker = weak.lock()) picker->selectAllBtnClick(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    header->addSubview(box);
  }
  auto arrow = ui::View::make<ui::ImageView>({15, 17, 11, 11});
  arrow->setImage(ui::Image::named("contact_turn.png"));
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrow->setUserInteractionEnabled(false);
  // A quarter turn of the arrow marks an open section.
  if (sectionIsShowWithSection(section)) arrow->setTransform(ui::AffineTransform::makeRotation(M_PI / 2));
  header->addSubview(arrow);
  return header;
}

std::shared_ptr<ui::TableViewCell> SVSendMuchViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SVSendMuchSelectCell>(
      tableView.dequeueReusableCellWithIdentifier(SVSendMuchSelectCell::kReuseIdentifier));
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  if (!cell) {
    cell = ui::TableViewCell::make<SVSendMuchSelectCell>(ui::TableViewCellStyle::Default,
                                                         SVSendMuchSelectCell::kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
    cell->lineImageView()->setFrame({60, 49.5, cell->frame().size.width - 60, 0.5});
    // Created once per cell and found again by its tag when the cell is reused, so reuse does not
    // pile up lines.
    auto line = ui::View::make<ui::View>({60, 49.5, screenWidth - 60, 0.5});
    line->setTag(kSeparatorTag);
    line->setBackgroundColor(kSendMuchLine);
    cell->contentView()->addSubview(line);
  }
  const auto& members = dataSource_.at(static_cast<std::size_t>(path.section))->memberArray;
  const auto& member = members.at(static_cast<std::size_t>(path.row));
  const bool last = static_cast<std::size_t>(path.row) + 1 == members.size();
  const double width = cell->frame().size.width;
  // From here on everything that depends on the member or its position is set for new and reused
  // cells alike, since a reused cell still shows its former row. The last row's line spans the
  // full width; the others start at 60, level with the name.
  if (auto line = cell->contentView()->viewWithTag(kSeparatorTag))
    line->setFrame(last ? ui::Rect{0, 49.5, width, 0.5} : ui::Rect{60, 49.5, width - 60, 0.5});
  cell->nameLabel()->setText(member->userName.value_or(""));
  cell->roleLabel()->layer().setCornerRadius(2);
  cell->roleLabel()->setHidden(member->userRole != 2);
  cell->avatarImageView()->layer().setCornerRadius(2);
  cell->avatarImageView()->setClipsToBounds(true);
  // The placeholder goes in before any loading, replacing the picture left by the row's former
  // member. It is grey for a member who is offline, and it stays when there is no avatar address.
  auto placeholder = ui::Image::named("svfz_icon_header");
  cell->avatarImageView()->setImage(member->isOnline == 0 ? getGrayImage(placeholder) : placeholder);
  if (!member->avatar.value_or("").empty())
    SVFZIconLoader::getInstance()->loadIconUrl(*member->avatar, cell->avatarImageView());
  cell->selectCell(isChosen(*member));
  return cell;
}

void SVSendMuchViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) {
  tableView.deselectRowAtIndexPath(path, true);
  // The pointer is copied, so the member stays alive while the methods below change the stores and
  // reload the table, which also redraws the tick.
  const auto member =
      dataSource_.at(static_cast<std::size_t>(path.section))->memberArray.at(static_cast<std::size_t>(path.row));
  if (isChosen(*member))
    deleteSendUser(member);
  else
    addSendUser(member);
}
