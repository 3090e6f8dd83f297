/*
 * Checks a user's personal page and the ways that lead from it, for the signed-in user and for
 * someone else. The page gets a user id, shows placeholders or cached values, and fills its header
 * counts when the server has answered; filled() waits for that. From there the tests go through
 * the header's tabs, the avatar or the buttons in the foot view and look at the screen that is
 * then on top, or at the request in the server's log. Whose page it is decides the number of tabs,
 * the foot buttons and what a tap on the avatar does. The last test checks the header's birthday
 * text by itself.
 */
#include "me/screens/space/SVMSMeInfoViewController.h"

#include <gtest/gtest.h>

#include "common/coretext/SVFZNetImageLabel.h"
#include "common/photo/SVFZPhotoView.h"
#include "drawing/screens/DrawingScreens.h"
#include "drawing/screens/camera/CameraViewController.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "me/screens/space/SVMSBlogTextCell.h"
#include "me/screens/space/SVMSMeBlogDetailViewController.h"
#include "me/screens/space/SVMSMeBlogViewController.h"
#include "me/screens/space/SVMSMessageCell.h"
#include "me/screens/space/SVMSMesageViewController.h"
#include "me/screens/space/SVMSPhotoListViewController.h"
#include "me/screens/space/SVMeFootView.h"
#include "me/screens/space/SVMeInfoHeaderView.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/detail/DetailScreens.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "request/session/SVUserController.h"
#include "tests/me/space/SpaceTestSupport.h"

namespace {

// Adds to the space fixture the steps for opening a personal page, waiting for its counts and
// tapping its tabs.
class PersonalSpaceTest : public space_test::SpaceTest {
 protected:
  std::shared_ptr<SVMSMeInfoViewController> open(const std::string& userId) {
    auto page = ui::ViewController::make<SVMSMeInfoViewController>();
    // Set before the page is shown, so the id is there when the view loads.
    page->userID = userId;
    show(page);
    return page;
  }
  bool filled(const std::shared_ptr<SVMSMeInfoViewController>& page) {
    // Label 1, the blog count, shows "-" until the reply has come. Label 0 would not do for this
    // wait, since it keeps its "-" on a filled page.
    return pumpUntil([&] { return page->deaderView()->countLabel(1)->text() != "-"; });
  }
  // Taps the header's tab `index` as a finger does.
  void tapTab(const std::shared_ptr<SVMSMeInfoViewController>& page, int index) {
    auto tab = page->deaderView()->viewWithTag(SVMeInfoHeaderView::kTabTag + index);
    ASSERT_NE(tab, nullptr);
    // Scrolls the table back to the top, so the header is in place and the touch lands on the tab.
    page->tableView()->setContentOffset({0, 0});
    touch->tapView(tab);
    rt::RunLoop::main().drain();
  }
  // Lists the titles of the visible buttons in a fixed order: send, join, delete, deleteJiaren. A
  // visible button without a title still appears, as an empty string.
  static std::vector<std::string> shownButtons(const SVMeFootView& foot) {
    std::vector<std::string> shown;
    for (const auto& button : {foot.sendButton(), foot.joinButton(), foot.deleteButton(), foot.deleteJiaren()}) {
      if (!button->isHidden()) shown.push_back(button->titleForState(ui::ControlStateNormal).value_or(""));
    }
    return shown;
  }
};

TEST_F(PersonalSpaceTest, AStrangersPageShowsFourTabsTheCountsAndOnlyAddAsFriend) {
  // Two entries, no album and one message on the board give the counts 2, 0 and 1 expected below.
  addBlogs(other, 2);
  space->addBoardMessage(other, {{"userName", "小明"}, {"content", "你好"}, {"publishTime", 1}});
  // Looked at before the main queue turns: a quick reply would end the wait.
  auto page = ui::ViewController::make<SVMSMeInfoViewController>();
  page->userID = other;
  navigation->pushViewController(page, false);
  // Asking for the view makes sure it is loaded before the waiting panel is looked at.
  ASSERT_TRUE(page->view());
  EXPECT_NE(page->progress(), nullptr) << "nothing cached: the waiting panel shows";
  EXPECT_EQ(page->zoneArray().at(1).at(0).value("VALUE", ""), "-");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->ownPage());
  EXPECT_EQ(page->deaderView()->tabCount(), 4);
  ASSERT_TRUE(filled(page));
  EXPECT_EQ(page->title(), "王老师的个人资料");
  EXPECT_EQ(page->deaderView()->countLabel(1)->text(), "2");
  EXPECT_EQ(page->deaderView()->countLabel(2)->text(), "0");
  EXPECT_EQ(page->deaderView()->countLabel(3)->text(), "1");
  EXPECT_EQ(page->deaderView()->countLabel(0)->text(), "-");
  // The first row of the zone data holds the user's id. The row checked above held "-" until the
  // counts came.
  EXPECT_EQ(page->zoneArray().at(0).at(0).value("VALUE", ""), other);
  EXPECT_EQ(shownButtons(*page->footView()), std::vector<std::string>{"加为好友"});
  // The join button is the one left in the foot view and takes the place at the top.
  EXPECT_EQ(page->footView()->joinButton()->frame().origin.y, 0);

  // A message published on the board counts at once, without a request.
  rt::NotificationCenter::defaultCenter().postNotificationName(me::SpaceManager::kRoomCountChanged);
  EXPECT_EQ(page->deaderView()->countLabel(3)->text(), "2");
}

TEST_F(PersonalSpaceTest, TheOwnPageHasTheClassTabAndNoRelationActionsAndAReopeningShowsTheCacheAtOnce) {
  auto page = open(me);
  EXPECT_TRUE(page->ownPage());
  EXPECT_EQ(page->deaderView()->tabCount(), 5);
  EXPECT_TRUE(shownButtons(*page->footView()).empty());
  // The first opening has to finish, because its reply is what the second opening shows from the
  // cache.
  ASSERT_TRUE(filled(page));
  EXPECT_EQ(page->title(), "个人资料");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // There is no wait with filled() this time. The missing panel and the count of 0 instead of "-"
  // show that the kept values were used.
  auto again = open(me);
  EXPECT_EQ(again->progress(), nullptr);
  EXPECT_EQ(again->deaderView()->countLabel(1)->text(), "0");
  EXPECT_EQ(again->deaderView()->nameLabel()->text(), pupil.realName);
}

// The tabs open the blog, the albums and the board of the shown user.
TEST_F(PersonalSpaceTest, TheTabsOpenTheUsersBlogAlbumsAndBoard) {
  auto page = open(other);
  ASSERT_TRUE(filled(page));
  // Calls the handler with the tab's tag instead of touching the screen; the tests that use
  // tapTab() cover the touch itself. Each screen is popped again so that the next one opens from
  // the personal page.
  page->headerTouched(SVMeInfoHeaderView::kTabTag + 1);
  auto blog = std::dynamic_pointer_cast<SVMSMeBlogViewController>(topScreen());
  ASSERT_NE(blog, nullptr);
  EXPECT_EQ(blog->userID, other);
  navigation->popViewControllerAnimated(false);

  page->headerTouched(SVMeInfoHeaderView::kTabTag + 2);
  auto albums = std::dynamic_pointer_cast<SVMSPhotoListViewController>(topScreen());
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->userId, other);
  navigation->popViewControllerAnimated(false);

  page->headerTouched(SVMeInfoHeaderView::kTabTag + 3);
  auto board = std::dynamic_pointer_cast<SVMSMesageViewController>(topScreen());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->userId(), other);
}

// The own avatar offers the camera and the album; the album's picture is
// kept and uploaded, and the page stays as it is.
TEST_F(PersonalSpaceTest, TheOwnAvatarOffersTheCameraAndTheAlbumAndThePickedPictureBecomesTheAvatar) {
  if (!rt::ClassRegistry::shared().isRegistered(CameraScreenInputs::kClassName)) installDrawingScreens();
  auto page = open(me);
  ASSERT_TRUE(filled(page));
  // Taps the avatar, checks the three choices of the sheet and takes one. A failed ASSERT leaves
  // just this lambda, so the calls below are wrapped to stop the test as well.
  auto chooseAvatar = [&](const std::string& choice) {
    touch->tapView(page->deaderView()->avatarView());
    rt::RunLoop::main().drain();
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u) << "the avatar offers a sheet, not the picture browser";
    std::vector<std::string> titles;
    for (long i = 0; i < sheets.front()->numberOfButtons(); ++i) titles.push_back(sheets.front()->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, (std::vector<std::string>{"拍照", "从相册中选择", "取消"}));
    ASSERT_TRUE(sheets.front()->tapButtonWithTitle(choice));
    rt::RunLoop::main().drain();
  };

  ASSERT_NO_FATAL_FAILURE(chooseAvatar("拍照"));
  auto camera = std::dynamic_pointer_cast<CameraViewController>(page->presentedViewController());
  ASSERT_TRUE(camera) << "the camera screen is presented";
  // The camera has to be gone before the avatar can be tapped for the second choice.
  page->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // Makes a plain 640 x 480 picture as a file in the temporary directory, to stand for a photo in
  // the album.
  ui::GraphicsContext drawing({640, 480}, 1, true);
  drawing.setFillColor(ui::Color::blue());
  drawing.fillRect({0, 0, 640, 480});
  const auto file = rt::Home::shared().tmp() / "space-avatar.png";
  ASSERT_TRUE(drawing.makeImage()->writePng(file.string()).ok());
  // The pick is prepared before the album is chosen, so the library has its answer ready when the
  // page asks.
  camera::PhotoLibrary::shared().scriptPick(file);
  ASSERT_NO_FATAL_FAILURE(chooseAvatar("从相册中选择"));
  // The upload runs on its own after the choice, so the test waits until the server has logged it
  // before it looks for the kept file.
  ASSERT_TRUE(pumpUntil([&] { return server->log().entriesFor("/uploadheadimage").size() == 1; }));
  auto kept = ui::Image::imageWithContentsOfFile(*SVUserController::SObject()->userImagesDic() + "/" + me + "Avatar.jpg");
  ASSERT_TRUE(kept.ok());
  // The picture of 640 x 480 is kept as a square of 50 x 50, whatever its own proportions.
  EXPECT_EQ(kept.value()->size(), (ui::Size{50, 50}));
  EXPECT_EQ(topScreen(), page);
}

TEST_F(PersonalSpaceTest, AnotherUsersAvatarOpensNoSheetAndTheirPostsTabOpensNothing) {
  auto page = open(other);
  ASSERT_TRUE(filled(page));
  touch->tapView(page->deaderView()->avatarView());
  // Gives a sheet the chance to appear before the test states that there is none.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  ASSERT_NO_FATAL_FAILURE(tapTab(page, 0));
  EXPECT_EQ(topScreen(), page) << "\"说说\" does nothing";
}

// "加为好友" opens the verification request, which sends the friend request.
TEST_F(PersonalSpaceTest, AddAsFriendOpensTheVerificationRequestForTheShownUser) {
  if (!rt::ClassRegistry::shared().isRegistered(VerifyScreenInputs::kClassName)) registerDetailScreens();
  auto page = open(other);
  ASSERT_TRUE(filled(page));
  // The foot view lies at the end of the table. Layout gives it its frame, and scrolling brings
  // the button to where a touch can reach it.
  page->tableView()->layoutIfNeeded();
  page->tableView()->scrollRectToVisible(page->footView()->frame(), false);
  touch->tapView(page->footView()->joinButton());
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(topScreen());
  ASSERT_TRUE(verify) << "the verification request, not the person page";
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kAddFriend);
  verify->textView()->setText("我是王小明");
  // Sends the request with the text typed above. The log then shows whom it was for and that the
  // message arrived unchanged.
  verify->clickRightButton();
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor("/v2/friends/members/join").empty(); }));
  const auto asked = server->log().entriesFor("/v2/friends/members/join").front();
  EXPECT_EQ(asked.param("frienduserId"), other);
  EXPECT_EQ(asked.param("verifymsg"), "我是王小明");
}

// The tabs' own taps lead to the blog, an entry drawn by the blog label, and the board.
TEST_F(PersonalSpaceTest, TheTabsLeadToTheBlogItsEntryAndTheBoard) {
  addBlogs(other, 2);
  space->addBoardMessage(other, {{"userName", "小明"}, {"content", "你好"}, {"publishTime", 1}});
  auto page = open(other);
  ASSERT_TRUE(filled(page));

  // A failed ASSERT inside tapTab() would end that helper alone; the wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(tapTab(page, 1));
  auto blog = std::dynamic_pointer_cast<SVMSMeBlogViewController>(topScreen());
  ASSERT_TRUE(blog);
  ASSERT_TRUE(pumpUntil([&] { return blog->blogs() && blog->blogs()->count() == 2; }));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(blog->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto entry = std::dynamic_pointer_cast<SVMSMeBlogDetailViewController>(topScreen());
  ASSERT_TRUE(entry);
  // Of the two entries added, the second is in row 0, so the list shows the later one first.
  EXPECT_EQ(entry->title(), "日志2");
  // The entry and its comments are both awaited, since the cell of row 0 is asked for next.
  ASSERT_TRUE(pumpUntil([&] { return entry->modelBlog() && entry->comments(); }));
  rt::RunLoop::main().drain();
  auto cell = std::dynamic_pointer_cast<SVMSBlogTextCell>(
      entry->cellForRowAtIndexPath(*entry->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->contentLabel()->shownText(), "正文") << "the blog label draws the entry's HTML as text";
  EXPECT_EQ(cell->nameLabel()->text(), "王老师");
  // Goes back over two screens at once, the entry and the blog list, so that the next tab is
  // tapped on the personal page.
  navigation->popToViewController(page, false);
  rt::RunLoop::main().drain();

  ASSERT_NO_FATAL_FAILURE(tapTab(page, 3));
  auto board = std::dynamic_pointer_cast<SVMSMesageViewController>(topScreen());
  ASSERT_TRUE(board);
  ASSERT_TRUE(pumpUntil([&] { return board->messages() && board->messages()->count() == 1; }));
  rt::RunLoop::main().drain();
  // Taken from the table itself, not from the page's cell method, so the row must really have been
  // laid out.
  auto message = std::dynamic_pointer_cast<SVMSMessageCell>(
      board->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->contentLabel()->text(), "你好");
}

// A missing birthday shows nothing rather than the first day of 1970.
TEST_F(PersonalSpaceTest, BirthdaysShowAsDatesAndAMissingOneShowsNothing) {
  const struct {
    const char* millis;
    const char* shown;
  } cases[] = {{"", ""}, {"0", ""}, {"1262304000000", "2010.01.01"}, {"1262300400000", "2010.01.01"}};
  // The default time zone belongs to the whole process, so it is put back at the end. The loop
  // uses EXPECT, which carries on after a mismatch and still reaches that line.
  const rt::TimeZone saved = rt::TimeZone::defaultTimeZone();
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  for (const auto& c : cases) EXPECT_EQ(SVMeInfoHeaderView::tobirthday(c.millis), c.shown) << c.millis;
  rt::TimeZone::setDefault(saved);
}

}  // namespace
