#include "english/login/EnglishAvatarLoader.h"

#include <memory>
#include <string>

#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/student/SVKESMenuVC.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/storage/Files.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

constexpr const char* kUserInfo = "/v2/user/info";

class EnglishAvatarLoaderTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::EnglishAccountRoutes::install(*server, routes);
    // The full address is what the cache path is computed from; the path below is the form in
    // which the server's log lists the same picture.
    avatarURL = server->data().avatarAddress("person", std::to_string(modulePupil.userId), modulePupil.userName);
    avatarPath = "/avatars/person/" + std::to_string(modulePupil.userId) + ".png";
  }
  // infoAsked is the total number of information requests so far, not the number of new ones: 1
  // for the first menu, 2 for a second one in the same test.
  std::shared_ptr<SVKESMenuVC> openMenu(std::size_t infoAsked) {
    auto container = show(ui::ViewController::make<SVKESMainVC>());
    waitForRequests(kUserInfo, infoAsked);
    return container->menuVC();
  }

  std::string avatarURL;
  std::string avatarPath;
};

TEST_F(EnglishAvatarLoaderTest, TheMenuShowsTheAvatarFetchedOnceAndThenReadFromTheUsersImageFolder) {
  ASSERT_FALSE(avatarURL.empty());
  auto menu = openMenu(1);
  ASSERT_TRUE(pumpUntil([&] { return menu->headImageView()->image() != nullptr; }));
  const auto sent = server->log().entriesFor(kUserInfo).back();
  EXPECT_EQ(sent.queryValue("userid"), std::to_string(modulePupil.userId));
  EXPECT_EQ(sent.queryValue("token_type"), "bearer");
  EXPECT_EQ(sent.queryValue("access_token"), modulePupil.accessToken);
  EXPECT_EQ(server->log().entriesFor(avatarPath).size(), 1u);

  const std::string kept = english::EnglishAvatarLoader::cachePathForAvatar(avatarURL);
  EXPECT_NE(kept.find(std::to_string(modulePupil.userId) + ".db/images/"), std::string::npos) << kept;
  // The file name is exactly 32 characters long, counting any extension.
  EXPECT_EQ(std::filesystem::path(kept).filename().string().size(), 32u);
  ASSERT_TRUE(rt::Files::exists(kept));

  // A menu loaded again asks who the user is, but takes the picture from the file.
  navigation->popToRootViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  auto again = openMenu(2);
  ASSERT_TRUE(pumpUntil([&] { return again->headImageView()->image() != nullptr; }));
  // Still one download after two information requests, so the second menu's image came from the
  // file.
  EXPECT_EQ(server->log().entriesFor(avatarPath).size(), 1u);
}

TEST_F(EnglishAvatarLoaderTest, ARefusedUserInformationLeavesTheAvatarEmptyAndKeepsNothing) {
  // Set after SetUp has signed the pupil in and before the home opens, so the information request
  // already carries the refused token.
  SVKECSXYY::shareSingleton()->access_token = "unknown";
  auto menu = openMenu(1);
  EXPECT_EQ(menu->headImageView()->image(), nullptr);
  EXPECT_TRUE(server->log().entriesFor(avatarPath).empty());
  // The path depends only on the address, so it can be worked out and checked even though nothing
  // was downloaded.
  EXPECT_FALSE(rt::Files::exists(english::EnglishAvatarLoader::cachePathForAvatar(avatarURL)));
}

}  // namespace
