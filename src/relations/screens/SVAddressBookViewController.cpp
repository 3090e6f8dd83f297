/*
 * Shows the phone's contacts, grouped by whether they are registered users and friends.
 * viewDidLoad builds the table and asks for access; once granted, the contacts are read into
 * originPersonData_ and sendRequest looks up their digits. parserUserInfo merges the reply into
 * dataSource_, from which the table methods draw and whose group type decides what a cell's button
 * does. The access answer and the reply hold the screen weakly, so they do nothing once it is
 * gone. isRequest_ keeps a second lookup from starting while one runs.
 */
#include "relations/screens/SVAddressBookViewController.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/BindPhoneScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/pinyin/PinyinInitial.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "platform/contacts/MessageComposer.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/text/Collator.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "request/core/RequestHosts.h"

namespace {

// Used for both the height reported to the table and the frame of the header view, which have to
// agree.
constexpr double kBookHeaderHeight = 30;
constexpr double kBookRowHeight = 55;

// Names in the order a reader of the client's language (Chinese) expects:
// ICU collation, Latin letters whatever their case, not by bytes (the process
// locale may well be POSIX, whose collation is byte order).
void bookSortByName(std::vector<SVAddressBookPerson>& people) {
  const rt::Collator collator("zh");
  // The sort is stable, so contacts whose names compare equal keep the order in which they were
  // passed in.
  std::stable_sort(people.begin(), people.end(), [&collator](const SVAddressBookPerson& a, const SVAddressBookPerson& b) {
    return collator.less(a.name, b.name);
  });
}

}  // namespace

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from a constructor.
std::shared_ptr<SVAddressBookViewController> SVAddressBookViewController::self() {
  return std::static_pointer_cast<SVAddressBookViewController>(shared_from_this());
}

void SVAddressBookViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  tableView_ = ui::TableView::create({0, 64, screen.width, screen.height - 64});
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  auto header = ui::Button::buttonWithType(ui::ButtonType::Custom);
  header->setFrame({0, 0, screen.width, 50});
  header->setImage(ui::Image::named("shouji.png"), ui::ControlStateNormal);
  header->setImage(ui::Image::named("shouji.png"), ui::ControlStateHighlighted);
  header->setImageEdgeInsets({0, -250, 0, 0});
  auto label = ui::View::make<ui::Label>({80, 0, screen.width - 80, 50});
  label->setFont(ui::Font::boldSystemFont(16));
  label->setTextColor(ui::Color::black());
  label->setText("我的手机");
  // The arrow is placed in the label's coordinates. On a screen 320 wide the label is 240 wide, so
  // the arrow starts at 205 in the label, which is 285 in the header.
  auto arrow = ui::View::make<ui::ImageView>({label->frame().size.width - 35, 18.5, 9, 13});
  arrow->setImage(ui::Image::named("addFriend_turn.png"));
  label->addSubview(arrow);
  header->addSubview(label);
  // The screen holds the button, so a strong reference in the button's handler would form an
  // ownership cycle and keep the screen alive.
  std::weak_ptr<SVAddressBookViewController> weak = self();
  header->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->clickTopButton();
  }, ui::ControlEventTouchUpInside);
  topButton_ = header;
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setTitle(NSStringExtension::_tr(kTitle));
  setBarLeftTarget(self(), &SVAddressBookViewController::pressLeftBtn);
  // Loading comes last because the reply reloads tableView_, which must exist by then.
  loadDataFromAddressBook();
}

void SVAddressBookViewController::loadDataFromAddressBook() {
  std::weak_ptr<SVAddressBookViewController> weak = self();
  contacts::AddressBook::shared().requestAccess([weak](bool granted) {
    // The weak reference is locked inside the main queue block and not before it, so the screen is
    // used, and if need be released, on the main thread.
    rt::mainQueue()->async([weak, granted] {
      auto screen = weak.lock();
      if (!screen) return;
      if (granted)
        screen->getDataFromSystemAddressBook();
      else
        screen->showRefusal();
    });
  });
}

void SVAddressBookViewController::showRefusal() {
  auto alert = ui::AlertView::create(kRefusedTitle, kRefusedMessage, nullptr, "取消", {"确定"});
  alert->setTag(100);
  alert->show();
}

// Family name and given name are joined without a space. The loop overwrites the number until it
// meets one with the mobile label, so the first mobile number wins, and without one the last
// number of the list is taken: home 1 and work 2 give 2, while mobile 1 and work 2 give 1.
std::optional<SVAddressBookPerson> SVAddressBookViewController::personFrom(const contacts::Person& person) {
  SVAddressBookPerson contact;
  contact.name = person.lastName + person.firstName;
  for (const auto& phone : person.phones) {
    contact.phoneNumber = phone.number;
    if (phone.label == contacts::AddressBook::kMobileLabel) break;
  }
  // A nameless contact is listed under its number. Without this its name would stay empty,
  // getFirstStrWith would give no key and the contact would be missing from the letter sections.
  if (contact.name.empty()) contact.name = contact.phoneNumber;
  contact.shortPhoneNumber = getShortPhoneNumber(contact.phoneNumber);
  // The digits are the key for the lookup, so a contact whose number holds none is dropped.
  if (contact.shortPhoneNumber.empty()) return std::nullopt;
  return contact;
}

void SVAddressBookViewController::getDataFromSystemAddressBook() {
  auto& book = contacts::AddressBook::shared();
  // The status is checked here as well, since this method is public and can be called without
  // going through requestAccess.
  if (book.authorizationStatus() != contacts::AuthorizationStatus::Authorized) {
    showRefusal();
    return;
  }
  originPersonData_.clear();
  std::vector<contacts::Person> people;
  // When the copy fails, the contact list stays empty and no lookup is sent, while the sections
  // already shown remain.
  if (!book.copyAllPeople(people)) return;
  for (const auto& person : people)
    if (auto contact = personFrom(person)) originPersonData_.push_back(std::move(*contact));
  sendRequest();
}

std::string SVAddressBookViewController::getShortPhoneNumber(const std::string& number) {
  std::string digits;
  // Keeps ASCII digits and drops everything else, so "+1 (23) 4" becomes "1234".
  for (char c : number)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// Judges a name by its first UTF-16 unit: a Latin letter is put in upper case, so "bob" gives "B";
// anything else goes through the pinyin lookup, and a result outside a to z gives "#".
std::optional<std::string> SVAddressBookViewController::getFirstStrWith(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const std::u16string units = rt::toUtf16(name);
  if (units.empty()) return std::nullopt;
  const char16_t first = units[0];
  // The range test comes before toupper, so that function gets plain ASCII letters and no value
  // outside its domain.
  if ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))
    return std::string(1, static_cast<char>(std::toupper(static_cast<int>(first))));
  const char initial = hanziPinyinInitial(first);
  if (initial >= 'a' && initial <= 'z') return std::string(1, static_cast<char>(initial - 'a' + 'A'));
  return std::string("#");
}

std::vector<SVAddressBookPersonGroup> SVAddressBookViewController::sortArrayUsePinYinWithArray(
    const std::vector<SVAddressBookPerson>& people) {
  // The map groups the contacts and also orders the keys. A contact with an empty name has no key
  // and is left out.
  std::map<std::string, std::vector<SVAddressBookPerson>> byKey;
  for (const auto& person : people)
    if (auto key = getFirstStrWith(person.name)) byKey[*key].push_back(person);
  std::vector<SVAddressBookPersonGroup> groups;
  // In byte order "#" sorts before the letters, so its group is held back and appended after the
  // loop: the keys "#", "A", "C" come out as A, C, #.
  std::optional<SVAddressBookPersonGroup> hash;
  for (auto& [key, members] : byKey) {
    bookSortByName(members);
    SVAddressBookPersonGroup group{0, key, members};
    if (key == "#")
      hash = std::move(group);
    else
      groups.push_back(std::move(group));
  }
  if (hash) groups.push_back(std::move(*hash));
  return groups;
}

// Splits the contacts by matching their digits exactly with the mobile text of the returned users.
// The friend test is passed in, so the method itself depends on no stored relations.
std::vector<SVAddressBookPersonGroup> SVAddressBookViewController::parserUserInfo(
    const std::vector<std::shared_ptr<SVFriendModel>>& users, const std::vector<SVAddressBookPerson>& people,
    const std::function<bool(const std::string& userId)>& isFriend) {
  // When two users carry the same mobile, the later one replaces the earlier. Two contacts with
  // the same number both match the same user.
  std::map<std::string, std::shared_ptr<SVFriendModel>> byMobile;
  for (const auto& user : users)
    if (user && user->mobile) byMobile[relations::textOf(user->mobile)] = user;
  std::vector<SVAddressBookPerson> rest = people;
  std::vector<SVAddressBookPerson> notAdded;
  std::vector<SVAddressBookPerson> added;
  // Walks backwards because erasing an element shifts only those behind it, which have been
  // visited already. The test compares before it decrements, so with three contacts the body sees
  // 2, 1, 0 and the unsigned index ends the loop without a further pass.
  for (std::size_t i = rest.size(); i-- > 0;) {
    auto found = byMobile.find(rest[i].shortPhoneNumber);
    if (found == byMobile.end()) continue;
    // Set before the contact is copied into its group, so that the copy carries the user that the
    // detail page needs.
    rest[i].userInfo = found->second;
    (isFriend(relations::textOf(found->second->userId)) ? added : notAdded).push_back(rest[i]);
    rest.erase(rest.begin() + static_cast<long>(i));
  }
  // The backward walk collected both lists in reverse, and they do not pass through
  // sortArrayUsePinYinWithArray, so they are sorted by name here.
  bookSortByName(notAdded);
  bookSortByName(added);
  std::vector<SVAddressBookPersonGroup> groups;
  // Empty groups are left out. The group of type 1 must stay the first and single section before
  // the letters, because sectionForSectionIndexTitle shifts by exactly one for it.
  if (!notAdded.empty()) groups.push_back({1, kNotAdded, notAdded});
  for (auto& group : sortArrayUsePinYinWithArray(rest)) groups.push_back(std::move(group));
  if (!added.empty()) groups.push_back({2, kAdded, added});
  return groups;
}

void SVAddressBookViewController::sendRequest() {
  if (isRequest_) return;
  std::vector<std::string> numbers;
  for (const auto& person : originPersonData_) numbers.push_back(person.shortPhoneNumber);
  std::weak_ptr<SVAddressBookViewController> weak = self();
  const bool sent = relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.lookUpPhoneNumbers(numbers, [weak](bool ok, std::vector<std::shared_ptr<SVFriendModel>> users) {
      auto page = weak.lock();
      if (!page) return;
      if (ok) {
        // The reply is merged with the contacts held when it arrives, and friendship is also asked
        // at that moment. The table is reloaded right after, so its section and row counts match
        // the new groups.
        page->dataSource_ = parserUserInfo(users, page->originPersonData_,
                                           [](const std::string& id) { return relations::RelationReads::isFriend(id); });
        page->tableView_->reloadData();
      }
      // Runs for success and failure alike, so a failed lookup also takes the waiting notice down
      // and permits another request.
      page->isRequest_ = false;
      page->hide(true);
    });
  });
  // When the lookup was not handed over, no reply will come to clear the flag or the notice, so
  // neither is set.
  if (!sent) return;
  // Set after the call, so this relies on the reply arriving after lookUpPhoneNumbers has
  // returned.
  isRequest_ = true;
  showWaitingWithTitle("加载中...", true);
}

// The type argument is ignored; the cell's present section decides. Type 1 opens the user's page,
// type 0 writes an invitation, and type 2 does nothing.
void SVAddressBookViewController::clickButtonWithType(SVAddressBookPersonCell& cell, int) {
  auto path = tableView_->indexPathForCell(std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this()));
  if (!path) return;
  const auto section = static_cast<std::size_t>(path->section);
  const auto row = static_cast<std::size_t>(path->row);
  // The table's path is checked against dataSource_ before it is used as an index.
  if (section >= dataSource_.size() || row >= dataSource_[section].personArray.size()) return;
  const auto& group = dataSource_[section];
  const auto& person = group.personArray[row];
  if (group.type == 1) {
    // The pointer is copied for the closure, because person refers into dataSource_, which a later
    // reply replaces.
    auto userInfo = person.userInfo;
    InformationScreenInputs::push(navigationController(),
                                  [userInfo](InformationScreenInputs& inputs) {
                                    inputs.type = InformationScreenInputs::kMemberPage;
                                    inputs.model = userInfo;
                                  });
  } else if (group.type == 0) {
    if (!contacts::MessageComposer::canSendText()) return;
    auto composer = contacts::MessageComposer::create();
    // The message goes to the number as the address book holds it, not to the digits used for
    // matching.
    composer->recipients = {person.phoneNumber};
    auto me = UserSession::currentProfile();
    // Without a profile the invitation is written with an empty name.
    composer->body = invitationText(me ? relations::textOf(me->realName) : std::string());
    // Closed on any result; nothing is recorded.
    composer->onFinish = [](contacts::MessageComposer&, contacts::MessageComposeResult) {};
    composer->present();
  }
}

std::string SVAddressBookViewController::invitationText(const std::string& name) {
  const auto hosts = RequestHosts::current();
  std::string body = kInvitation;
  // Replaces the first "%@" with the name. kInvitation must contain that mark: if find came back
  // without a position, replace would throw.
  body.replace(body.find("%@"), 2, name);
  return body + "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + kRegisterPath + kInvitationEnd;
}

void SVAddressBookViewController::clickTopButton() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto bind = ui::makeScreen(BindPhoneScreenInputs::kBindPhone);
  // If the screen cannot be made, nothing is pushed.
  if (!bind) return;
  bind->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(bind, true);
}

void SVAddressBookViewController::pressLeftBtn() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Goes back to the first add-friend screen in the stack, passing over any screens in between; if
  // there is none, the stack stays as it is. The return directly after the pop keeps the loop from
  // going on over a changed stack.
  for (const auto& screen : navigation->viewControllers())
    if (screen->className() == AddFriendScreenInputs::kAddFriend.className()) {
      navigation->popToViewController(screen, true);
      return;
    }
}

int SVAddressBookViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(dataSource_.size());
}

int SVAddressBookViewController::numberOfRowsInSection(ui::TableView&, int section) {
  // A section outside the data has no rows, so a stale number is not used as an index.
  if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
  return static_cast<int>(dataSource_[static_cast<std::size_t>(section)].personArray.size());
}

std::shared_ptr<ui::TableViewCell> SVAddressBookViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVAddressBookPersonCell>(
      tableView.dequeueReusableCellWithIdentifier(SVAddressBookPersonCell::kIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVAddressBookPersonCell>(ui::TableViewCellStyle::Default,
                                                            SVAddressBookPersonCell::kIdentifier);
    // Set once when the cell is made, since a reused cell comes from this same table and has its
    // delegate already.
    cell->setDelegate(std::static_pointer_cast<SVAddressBookPersonCellDelegate>(self()));
  }
  // The indexes are not checked here; they rely on the counts given by the two methods above and
  // on a reload after each change of dataSource_.
  const auto& group = dataSource_[static_cast<std::size_t>(indexPath.section)];
  cell->nameLabel()->setText(group.personArray[static_cast<std::size_t>(indexPath.row)].name);
  // Name and type are set on every pass, because a reused cell still shows those of its former
  // row.
  cell->setOperatorType(group.type);
  return cell;
}

std::vector<std::string> SVAddressBookViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  std::vector<std::string> titles;
  // Only the letter groups give a title, so a position in the index column need not equal a
  // section number.
  for (const auto& group : dataSource_)
    if (group.type == 0) titles.push_back(group.groupName);
  return titles;
}

int SVAddressBookViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index) {
  // Turns the index position into a section. With the letters A and C, position 1 (C) is section 2
  // when the group of type 1 stands first, and section 1 when it is absent.
  return !dataSource_.empty() && dataSource_[0].type == 1 ? index + 1 : index;
}

std::optional<double> SVAddressBookViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kBookRowHeight;
}

std::optional<double> SVAddressBookViewController::heightForHeaderInSection(ui::TableView&, int) {
  return kBookHeaderHeight;
}

std::shared_ptr<ui::View> SVAddressBookViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  const double width = tableView.bounds().size.width;
  auto header = ui::View::make<ui::View>({0, 0, width, kBookHeaderHeight});
  header->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  // The label starts 15 from the left and is 15 narrower than the table, so it ends at the right
  // edge: a width of 320 gives 305.
  auto label = ui::View::make<ui::Label>({15, 0, width - 15, kBookHeaderHeight});
  label->setTextColor(ui::Color::black());
  if (section >= 0 && static_cast<std::size_t>(section) < dataSource_.size())
    label->setText(dataSource_[static_cast<std::size_t>(section)].groupName);
  header->addSubview(label);
  return header;
}
