#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/core/ClassRegistryMisses.h"

#include "common/navigation/BindPhoneScreenInputs.h"
#include "platform/contacts/AddressBook.h"
#include "platform/contacts/MessageComposer.h"
#include "relations/manager/RelationsManager.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "request/core/RequestHosts.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using contacts::AddressBook;
using contacts::MessageComposer;
using contacts::Person;

class AddressBookLookupTest : public ContactScreenTest {
 protected:
  // The two resets keep people, an access answer or presented composers set by one test from
  // reaching the next.
  void SetUp() override {
    ContactScreenTest::SetUp();
    AddressBook::shared().reset();
    MessageComposer::reset();
  }
  void TearDown() override {
    AddressBook::shared().reset();
    MessageComposer::reset();
    ContactScreenTest::TearDown();
  }
  std::shared_ptr<SVAddressBookViewController> openBook() {
    // An entry left from earlier traffic would satisfy the wait below at once, and would also
    // spoil the count of calls a test makes afterwards.
    server->log().clear();
    auto screen = show(ui::ViewController::make<SVAddressBookViewController>());
    // The lookup may start and end within one turn of the main queue, so wait
    // for its call to reach the stand-in and the screen to be done with it.
    EXPECT_TRUE(pumpUntil([&] {
      // Both halves are needed: isRequest() is false when no lookup is running, so alone it could
      // end the wait before the lookup had begun.
      return !server->log().entriesFor(relations::RelationsManager::kPhoneLookupPath).empty() && !screen->isRequest();
    }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // Flattens the sections into one line each, so that a single comparison covers their order,
  // headings and rows. Every name gets a space before it: group "#" holding "(555) 123" becomes
  // "#: (555) 123".
  static std::vector<std::string> titles(const SVAddressBookViewController& screen) {
    std::vector<std::string> out;
    for (const auto& group : screen.dataSource()) {
      std::string line = group.groupName + ":";
      for (const auto& person : group.personArray) line += " " + person.name;
      out.push_back(line);
    }
    return out;
  }
};

// Names sort as readers expect, whatever their case, not by their bytes.
TEST_F(AddressBookLookupTest, SectionsSortNamesByCollationNotByBytes) {
  // Without `numbers` both number fields stay empty; otherwise the list must be at least as long
  // as `names`, because it is read by the same index.
  auto people = [](std::vector<std::string> names, std::vector<std::string> numbers = {}) {
    std::vector<SVAddressBookPerson> out;
    for (std::size_t i = 0; i < names.size(); ++i)
      out.push_back({names[i], numbers.empty() ? "" : numbers[i], numbers.empty() ? "" : numbers[i], nullptr});
    return out;
  };
  auto namesOf = [](const SVAddressBookPersonGroup& group) {
    std::vector<std::string> out;
    for (const auto& person : group.personArray) out.push_back(person.name);
    return out;
  };
  // All three begin with B in either case, so they share one section. By bytes "Bz" would come
  // before "bob", as capitals precede small letters; by collation e, o, z decide.
  const auto letters = SVAddressBookViewController::sortArrayUsePinYinWithArray(people({"bob", "Bz", "Bea"}));
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(namesOf(letters[0]), (std::vector<std::string>{"Bea", "bob", "Bz"}));

  auto users = std::vector<std::shared_ptr<SVFriendModel>>{
      SVFriendModel::createWithDictionary({{"userId", "1"}, {"mobile", "11"}}),
      SVFriendModel::createWithDictionary({{"userId", "2"}, {"mobile", "22"}})};
  // Users and contacts meet by number: "11" is Zoe and "22" is adam. The predicate answers false
  // for everybody, so both land in a single group of type 1. Here too bytes would put "Zoe" first.
  const auto groups = SVAddressBookViewController::parserUserInfo(users, people({"Zoe", "adam"}, {"11", "22"}),
                                                                  [](const std::string&) { return false; });
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].type, 1);
  EXPECT_EQ(namesOf(groups[0]), (std::vector<std::string>{"adam", "Zoe"}));
}

// Of the six people, 王小明 and Li Lei have registered numbers, and Li Lei is already a friend. Bob,
// 张三 and the nameless contact are unknown to the server, and Nophone has no number and is dropped.
TEST_F(AddressBookLookupTest, OneLookupSortsContactsIntoTheThreeKindsOfSections) {
  AddressBook::shared().setPeople({
      {"小明", "王", {{"_$!<Home>!$_", "010-1234"}, {AddressBook::kMobileLabel, "+86 138-0000-0001"}, {"_$!<Work>!$_", "9"}}},
      {"Lei", "Li", {{"_$!<Home>!$_", "111"}, {"_$!<Work>!$_", "(222)"}}},
      {"Bob", "", {{AddressBook::kMobileLabel, "333"}}},
      {"", "", {{AddressBook::kMobileLabel, "(555) 123"}}},
      {"三", "张", {{AddressBook::kMobileLabel, "444"}}},
      {"Nophone", "", {}},
  });
  routes->addRegisteredMobile("8613800000001", {{"userId", 5001}, {"userName", "王小明"}, {"mobile", "8613800000001"}});
  routes->addRegisteredMobile("222", {{"userId", 5002}, {"userName", "Li Lei"}, {"mobile", "222"}});
  // User 5002 must be in the relation store before the screen opens; this is what moves Li Lei
  // from the 未添加 section to 已添加.
  seedFriends({person(5002, "Li Lei")});

  auto screen = openBook();
  ASSERT_NE(screen, nullptr);
  const auto calls = server->log().entries();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "POST");
  EXPECT_EQ(calls[0].path, relations::RelationsManager::kPhoneLookupPath);
  EXPECT_EQ(calls[0].queryValue("termtype"), "2");
  // One request carries the digits of all listed contacts in address book order. 王小明 gives his
  // mobile number rather than the home or work one; Li Lei has no mobile label, so his last
  // number, "(222)", is used.
  EXPECT_EQ(calls[0].form, (backend::HttpFields{{"mobile", "8613800000001,222,333,555123,444"}}));

  // Registered strangers come first, then the letter sections with "#" at their end, then friends.
  // "LiLei" is the address book's name, joined without a space, not the server's "Li Lei".
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"未添加: 王小明", "B: Bob", "Z: 张三", "#: (555) 123",
                                                       "已添加: LiLei"}));
  auto& table = *screen->tableView();
  // Only the letter sections have index titles, so positions in the index and in the table differ:
  // "Z" is index 1 but section 2, because 未添加 takes section 0.
  EXPECT_EQ(table.sectionIndexTitles(), (std::vector<std::string>{"B", "Z", "#"}));
  EXPECT_EQ(screen->sectionForSectionIndexTitle(table, "Z", 1), 2);
  auto cell = std::dynamic_pointer_cast<SVAddressBookPersonCell>(
      screen->cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->addFriendButton()->isHidden());
  EXPECT_TRUE(cell->inviteButton()->isHidden());
  EXPECT_TRUE(cell->isExistsButton()->isHidden());
  EXPECT_EQ(screen->progress(), nullptr);
}

// Ben's number is registered and Amy's is not, so Ben is section 0 with the add button and Amy is
// section 1 with the invite button.
TEST_F(AddressBookLookupTest, TheRowButtonsOpenTheUserOrTheInvitation) {
  AddressBook::shared().setPeople({{"Amy", "", {{AddressBook::kMobileLabel, "+1 (650) 555"}}},
                                   {"Ben", "", {{AddressBook::kMobileLabel, "777"}}}});
  routes->addRegisteredMobile("777", {{"userId", 6001}, {"userName", "Ben"}, {"mobile", "777"}});
  auto screen = openBook();
  ASSERT_EQ(screen->dataSource().size(), 2u);
  auto& table = *screen->tableView();
  table.layoutIfNeeded();

  auto invite = std::dynamic_pointer_cast<SVAddressBookPersonCell>(
      table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1)));
  ASSERT_NE(invite, nullptr);
  ASSERT_FALSE(invite->inviteButton()->isHidden());
  touch->tapView(invite->inviteButton());
  ASSERT_EQ(MessageComposer::presented().size(), 1u);
  auto composer = MessageComposer::presented()[0];
  // The text goes to the number as it is written in the address book; the digits-only form serves
  // the lookup.
  EXPECT_EQ(composer->recipients, std::vector<std::string>{"+1 (650) 555"});
  EXPECT_EQ(composer->body.rfind(login_test::kRealName + std::string(" 邀请你加入莱帕"), 0), 0u) << composer->body;
  // The registration page is on the configured web host.
  const auto hosts = RequestHosts::current();
  EXPECT_NE(composer->body.find("注册地址：http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) +
                                "/register 记得注册后加他为好友哦。"),
            std::string::npos)
      << composer->body;
  // Finishing removes the composer from presented(), so the empty list expected after the next tap
  // shows that the tap presented nothing.
  composer->finish(contacts::MessageComposeResult::Cancelled);
  EXPECT_TRUE(MessageComposer::presented().empty());

  // A device that cannot send texts opens nothing.
  MessageComposer::setCanSendText(false);
  touch->tapView(invite->inviteButton());
  EXPECT_TRUE(MessageComposer::presented().empty());

  auto add = std::dynamic_pointer_cast<SVAddressBookPersonCell>(
      table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(add, nullptr);
  touch->tapView(add->addFriendButton());
  rt::RunLoop::main().drain();
  auto* opened = topInputs<InformationScreenInputs>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(topScreen()->className(), InformationScreenInputs::kScreen.className());
  EXPECT_EQ(opened->type, 10);
  // The page receives a user model, not the address book's person.
  auto user = std::dynamic_pointer_cast<SVFriendModel>(opened->model);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->userName(), "Ben");
}

// "我的手机" asks for the account screens' bind-mobile screen (not installed
// in these tests: the ask is recorded as a missed name).
TEST_F(AddressBookLookupTest, MyPhoneOpensTheBindMobileScreen) {
  // Even with nobody in the address book, openBook() expects a lookup call to reach the server.
  AddressBook::shared().setPeople({});
  auto screen = openBook();
  ASSERT_NE(screen->topButton(), nullptr);
  EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->topButton());
  (void)rt::takeMissedClassNames();
  touch->tapView(screen->topButton());
  rt::RunLoop::main().drain();
  const auto missed = rt::takeMissedClassNames();
  EXPECT_NE(std::find(missed.begin(), missed.end(), BindPhoneScreenInputs::kBindPhone.className()), missed.end());
  // No screen could be made for the missed name, so nothing was pushed and the address book stays
  // on top.
  EXPECT_EQ(navigation->topViewController(), screen);
}

// openBook() cannot be used here: it waits for a lookup call, and a refusal must send none. Amy is
// in the book so that the empty data source comes from the refusal and not from a lack of
// contacts.
TEST_F(AddressBookLookupTest, ARefusedAccessAlertsAndSendsNothing) {
  AddressBook::shared().setPeople({{"Amy", "", {{AddressBook::kMobileLabel, "1"}}}});
  AddressBook::shared().setAccessAnswer(false);
  server->log().clear();
  auto screen = show(ui::ViewController::make<SVAddressBookViewController>());
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), SVAddressBookViewController::kRefusedMessage);
  EXPECT_EQ(alert->tag(), 100);
  EXPECT_EQ(server->log().size(), 0u);
  EXPECT_TRUE(screen->dataSource().empty());
}

TEST_F(AddressBookLookupTest, NamesNumbersAndInitialsOfContacts) {
  struct Case {
    Person person;
    std::optional<std::string> name;  // nothing: not listed
    std::string digits;
    std::string initial;
  };
  // The surname comes first, and a contact without a name is shown by its number as written. The
  // mobile number wins over a later one (9, not 8); without one the last number counts. Only
  // digits are kept: "+86 (10) 5-6" gives 861056. "明" files under M by its pinyin, small letters
  // under their capital, and a digit or U+F900 under "#". A contact whose number has no digits is
  // not listed.
  const Case cases[] = {
      {{"Lei", "Li", {{"_$!<Home>!$_", "1"}, {"_$!<Work>!$_", "2"}}}, "LiLei", "2", "L"},
      {{"", "", {{"x", "+86 (10) 5-6"}}}, "+86 (10) 5-6", "861056", "#"},
      {{"明", "", {{AddressBook::kMobileLabel, "9"}, {"x", "8"}}}, "明", "9", "M"},
      {{"\xEF\xA4\x80", "", {{"x", "5"}}}, "\xEF\xA4\x80", "5", "#"},  // U+F900
      {{"7up", "", {{"x", "5"}}}, "7up", "5", "#"},
      {{"zed", "", {{"x", "5"}}}, "zed", "5", "Z"},
      {{"Nobody", "", {}}, std::nullopt, "", ""},
      {{"Letters", "", {{"x", "abc"}}}, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    auto contact = SVAddressBookViewController::personFrom(c.person);
    ASSERT_EQ(contact.has_value(), c.name.has_value()) << c.person.firstName;
    if (!contact) continue;
    EXPECT_EQ(contact->name, *c.name);
    EXPECT_EQ(contact->shortPhoneNumber, c.digits);
    EXPECT_EQ(SVAddressBookViewController::getFirstStrWith(contact->name), c.initial);
  }
  // An empty name has no initial at all, which differs from "#" for a name that starts with no
  // letter.
  EXPECT_EQ(SVAddressBookViewController::getFirstStrWith(""), std::nullopt);
}

}  // namespace
}  // namespace contacts_test
