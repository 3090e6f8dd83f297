#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/views/ImageView.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"

namespace {

using conversation_test::ConversationTest;

// The image views of a view tree that show a picture which is no named resource.
std::vector<std::shared_ptr<ui::ImageView>> loadedPictures(const std::shared_ptr<ui::View>& root) {
  std::vector<std::shared_ptr<ui::ImageView>> found;
  std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image->image() &&
                                                                       image->image()->name().empty() &&
                                                                       !image->image()->isPlaceholder()) {
      found.push_back(image);
    }
    for (const auto& sub : view->subviews()) walk(sub);
  };
  walk(root);
  return found;
}

// The avatars of a conversation come from the stand-in through the icon
// loader: the sender's from the relation store, the user's own from the
// profile the login stored.
class ConversationAvatarTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    registerRelationsClasses();
    ASSERT_TRUE(SVListDB::shareListDB()->createDatabaseWithUserId(std::to_string(own)));
  }
  void TearDown() override {
    SVListDB::shareListDB()->releaseUser();
    ConversationTest::TearDown();
  }
};

TEST_F(ConversationAvatarTest, BubblesShowTheAvatarsTheStandInServes) {
  const std::string friendAvatar = server->data().avatarAddress("person", "7", "Bob");
  ASSERT_FALSE(friendAvatar.empty());
  ASSERT_TRUE(SVListDB::shareListDB()->insertFriendWithFriend(SVFriendModel::createWithDictionary(
      {{"userId", "7"}, {"groupId", SVFriendModel::kFriendsList}, {"groupOrClassType", 0}, {"userName", "Bob"},
       {"avatar", friendAvatar}})));
  auto session = conversation(7, 0, "Bob");
  stored(session, conversation_test::kNow - 60, "hello", 7);
  stored(session, conversation_test::kNow - 30, "hi Bob");
  auto screen = open(0, person(7));
  ASSERT_TRUE(screen);
  const std::string own = "/avatars/person/" + std::to_string(this->own) + ".png";
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return loadedPictures(screen->view()).size() >= 2; }, std::chrono::seconds(5)))
      << loadedPictures(screen->view()).size() << " avatars loaded";
  EXPECT_EQ(server->log().entriesFor("/avatars/person/7.png").size(), 1U);
  EXPECT_EQ(server->log().entriesFor(own).size(), 1U);
  // The bubble asks with the session's OAuth query.
  const auto asked = server->log().entriesFor("/avatars/person/7.png");
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(asked[0].param("access_token").has_value());
}

}  // namespace
