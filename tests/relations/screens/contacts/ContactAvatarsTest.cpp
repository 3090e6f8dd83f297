#include <gtest/gtest.h>

#include <map>

#include "relations/screens/contacts/SVURContactCell.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using ContactAvatarsTest = ContactScreenTest;

// The contacts tab shows each friend's picture as the stand-in serves it,
// fetched once per address through the icon loader; a friend without an
// address keeps the default head.
TEST_F(ContactAvatarsTest, TheTabShowsTheFriendsPicturesFromTheStandIn) {
  const std::string alice = server->data().avatarAddress("person", "501", "Alice");
  const std::string bob = server->data().avatarAddress("person", "502", "Bob");
  seedFriends({person(501, "Alice", alice), person(502, "Bob", bob), person(503, "Carol")});
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  auto cellOf = [&](const std::string& name) {
    auto path = pathOf(*screen, name);
    EXPECT_TRUE(path.has_value()) << name;
    return path ? std::dynamic_pointer_cast<SVURContactCell>(
                      screen->cellForRowAtIndexPath(*screen->tableView(), *path))
                : nullptr;
  };
  std::map<std::string, std::shared_ptr<SVURContactCell>> cells{
      {"Alice", cellOf("Alice")}, {"Bob", cellOf("Bob")}, {"Carol", cellOf("Carol")}};
  for (const auto& [name, cell] : cells) ASSERT_TRUE(cell) << name;
  auto loaded = [](const std::shared_ptr<SVURContactCell>& cell) {
    auto image = cell->avatarView()->image();
    return image && image->name().empty() && !image->isPlaceholder();
  };
  ASSERT_TRUE(pumpUntil([&] { return loaded(cells["Alice"]) && loaded(cells["Bob"]); }));
  EXPECT_FALSE(loaded(cells["Carol"]));
  EXPECT_EQ(server->log().entriesFor("/avatars/person/501.png").size(), 1U);
  EXPECT_EQ(server->log().entriesFor("/avatars/person/502.png").size(), 1U);
  // Two different people, two different pictures.
  EXPECT_NE(cells["Alice"]->avatarView()->image(), cells["Bob"]->avatarView()->image());
}

}  // namespace
}  // namespace contacts_test
