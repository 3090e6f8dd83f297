/*
 * Checks the contact screen's search from typed text to opened person: who matches by name or id,
 * how matches are split into buckets and drawn, which lists a running search reads, and how
 * picking a result or pressing cancel closes the overlay. People are seeded into the local store
 * first, because the screen and its search read from there. The search bar moves from the page to
 * the window while the overlay is shown, so the tests look at its superview as well as at what is
 * visible.
 */
#include <gtest/gtest.h>

#include "platform/ui/controllers/NavigationController.h"
#include "relations/screens/contacts/SVURSearchResultCell.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using ContactSearchTest = ContactScreenTest;

// With "12" typed, the seeded people cover the outcomes: 小12号 matches by name (the id is 501), Bob
// by id 12, and Carl, 503, not at all. 妈妈12 sits in the family list and so lands in a second
// bucket: results[0] has two rows and results[1] starts with her.
TEST_F(ContactSearchTest, TypingFindsByNameInGreenAndByIdWithTheIdLine) {
  seedFriends({person(501, "小12号"), person(12, "Bob"), person(503, "Carl")});
  auto mother = person(504, "妈妈12");
  mother->groupId = SVFriendModel::kFamilyList;
  auto family = SVModel::make<SVFriendModels>();
  family->items().push_back(mother);
  ASSERT_TRUE(SVListDB::shareListDB()->replaceListWithFriends(SVFriendModel::kFamilyList, family));

  auto screen = open(1);
  ASSERT_NE(screen, nullptr);
  auto bar = screen->searchBar();
  ASSERT_EQ(bar->superview() != nullptr, true);
  touch->tapView(bar->textField());
  rt::RunLoop::main().drain();
  auto overlay = screen->searchController();
  EXPECT_TRUE(overlay->isShow());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_EQ(bar->superview(), window);
  EXPECT_EQ(overlay->backGroundView()->superview(), window);
  EXPECT_TRUE(overlay->searchTableView()->isHidden());

  ASSERT_TRUE(bar->textField()->typeText("12"));
  EXPECT_FALSE(overlay->searchTableView()->isHidden());
  const auto& results = screen->searchResults();
  ASSERT_EQ(results.size(), 2u);
  auto& table = *overlay->searchTableView();
  ASSERT_EQ(table.numberOfSections(), 2);
  ASSERT_EQ(results[0].size(), 2u);
  // By name: the match in green, no second line.
  EXPECT_EQ(results[0][0].person->userName(), "小12号");
  // Attribute indices count characters, not UTF-8 bytes: 小 is index 0 and the match starts at
  // index 1.
  EXPECT_EQ(results[0][0].attribetedString.attributesAtIndex(1).color, ui::Color::rgb255(0, 183, 0));
  EXPECT_NE(results[0][0].attribetedString.attributesAtIndex(0).color, ui::Color::rgb255(0, 183, 0));
  EXPECT_FALSE(results[0][0].detailAttribetedString.has_value());
  // By id: the plain name and the id line.
  EXPECT_EQ(results[0][1].person->userName(), "Bob");
  ASSERT_TRUE(results[0][1].detailAttribetedString.has_value());
  EXPECT_EQ(results[0][1].detailAttribetedString->string(), "莱帕号: 12");
  EXPECT_EQ(results[1][0].person->userName(), "妈妈12");
  auto cell = std::dynamic_pointer_cast<SVURSearchResultCell>(
      screen->searchTableViewCellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(1, 0)));
  ASSERT_NE(cell, nullptr);
  // Row 1 of section 0 is Bob, so this is the name's position in a cell that also has an id line.
  EXPECT_DOUBLE_EQ(cell->nameLabel()->frame().origin.y, 7);

  // Text that is no number never matches an id of 0 or anything else.
  bar->textField()->deleteBackward();
  // Two deletes for the two typed characters, so that "x" is searched alone and not as "12x".
  bar->textField()->deleteBackward();
  ASSERT_TRUE(bar->textField()->typeText("x"));
  EXPECT_TRUE(screen->searchResults().empty());
  // Going back to empty text hides the result table but doesn't close the overlay.
  bar->textField()->deleteBackward();
  EXPECT_TRUE(overlay->searchTableView()->isHidden());
  EXPECT_TRUE(overlay->isShow());

  // A result opens the person's details, also in a picker mode, after the
  // overlay closed.
  ASSERT_TRUE(bar->textField()->typeText("Bob"));
  table.layoutIfNeeded();
  overlay->didSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(overlay->isShow());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(bar->showsCancelButton());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  auto opened = topScreen();
  ASSERT_NE(topInputs<InformationScreenInputs>(), nullptr);
  EXPECT_EQ(opened->className(), InformationScreenInputs::kScreen.className());
  EXPECT_EQ(opened->title(), "个人详情");  // the page's own title
}

// A search reads the lists once, at its first keystroke; a change of the
// relations during the search (the contacts' reload notice) is searched from
// the next keystroke on, and clearing the text ends the search.
TEST_F(ContactSearchTest, ASearchSeesRelationsThatChangeWhileItIsOpen) {
  seedFriends({person(601, "Ann")});
  auto screen = open(1);
  ASSERT_NE(screen, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& bucket : screen->searchResults())
      for (const auto& row : bucket) out.push_back(row.person->userName());
    return out;
  };
  screen->buildSearchResults("An");
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann"}));
  // No notice is posted for this change, so the running search keeps the lists it read for the
  // first "An".
  seedFriends({person(601, "Ann"), person(602, "Andy")});
  screen->buildSearchResults("An");
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann"})) << "the lists of this search";
  rt::NotificationCenter::defaultCenter().postNotificationName("NotificationRefreshFriend");
  rt::RunLoop::main().drain();
  screen->buildSearchResults("An");
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Andy"}));
  // Again without a notice: Andy can drop out below because the empty text ended the search.
  seedFriends({person(601, "Ann")});
  screen->buildSearchResults("");
  screen->buildSearchResults("An");
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann"})) << "a new search reads the lists again";
}

TEST_F(ContactSearchTest, CancelClosesTheOverlayAndRestoresTheBar) {
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  auto bar = screen->searchBar();
  // Taken before the tap, since showing the overlay moves the bar into the window and cancel has
  // to bring back this same frame.
  const ui::Rect before = bar->frame();
  touch->tapView(bar->textField());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(screen->searchController()->isShow());
  ASSERT_TRUE(bar->showsCancelButton());
  touch->tapView(bar->cancelButton());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(screen->searchController()->isShow());
  EXPECT_EQ(bar->frame(), before);
  EXPECT_NE(bar->superview(), window);
  EXPECT_EQ(screen->searchController()->backGroundView()->superview(), nullptr);
  EXPECT_FALSE(bar->textField()->isFirstResponder());
}

}  // namespace
}  // namespace contacts_test
