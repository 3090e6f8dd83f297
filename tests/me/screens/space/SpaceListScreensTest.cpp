/*
 * Runs the blog list and message board screens of another person's space against the test backend.
 * Each test prepares server data or a fault first, opens the screen, and waits for a visible
 * result such as a list count, the nothing picture or an alert. Pulls are simulated by calling the
 * refresh delegate method directly, with 0 or 1 for the kind of pull. The last test needs no
 * server and checks the row height rule of the board's cell.
 */
#include <gtest/gtest.h>

#include "foundation/model/me/SVModelPhotos.h"
#include "me/screens/space/SVMSMeBlogViewController.h"
#include "me/screens/space/SVMSMesageViewController.h"
#include "me/screens/space/SVMSMessageCell.h"
#include "me/screens/space/SVMSblogCell.h"
#include "me/space/SVUserBlog.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/me/space/SpaceTestSupport.h"

namespace {

class SpaceListScreensTest : public space_test::SpaceTest {
 protected:
  // The owner is set before show(), since the screen asks for that person's entries once it comes
  // up. openBoard() keeps the same order.
  std::shared_ptr<SVMSMeBlogViewController> openBlog() {
    auto list = ui::ViewController::make<SVMSMeBlogViewController>();
    list->userID = other;
    return show(list);
  }
  std::shared_ptr<SVMSMesageViewController> openBoard() {
    auto board = ui::ViewController::make<SVMSMesageViewController>();
    board->setUserId(other);
    return show(board);
  }
};

TEST_F(SpaceListScreensTest, TheBlogListShowsTheFirstPageAndAppendsOlderPagesOnAPullAtTheBottom) {
  // Twelve entries are two more than a page of ten, so the first load leaves exactly two for the
  // pull at the bottom.
  addBlogs(other, 12);
  // Looked at before the main queue turns: a quick reply would end the wait.
  auto list = ui::ViewController::make<SVMSMeBlogViewController>();
  list->userID = other;
  navigation->pushViewController(list, false);
  ASSERT_TRUE(list->view());
  EXPECT_NE(list->progress(), nullptr) << "nothing cached: the waiting panel shows";
  ASSERT_TRUE(pumpUntil([&] { return list->blogs() && list->blogs()->count() == 10; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->progress(), nullptr);
  EXPECT_EQ(list->nothingView(), nullptr);
  auto cell = std::dynamic_pointer_cast<SVMSblogCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  // The newest entry comes first. Entry 12 was added with i = 11, so it has 11 reads and 2 * 11 =
  // 22 comments; the reads are expected in commentCountLabel() and the comments in
  // readCountLabel().
  EXPECT_EQ(cell->titleLabel()->text(), "日志12");
  EXPECT_EQ(cell->commentCountLabel()->text(), "阅读(11)");
  EXPECT_EQ(cell->readCountLabel()->text(), "评论(22)");

  // The 1 stands for the pull at the bottom, which keeps the ten rows and appends the older two.
  // The failure test passes 0 to load again.
  list->svEgoRefreshTableDidTriggerRefresh(*list->tableView(), 1);
  ASSERT_TRUE(pumpUntil([&] { return list->blogs()->count() == 12; }));
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 12);
}

TEST_F(SpaceListScreensTest, AnEmptyBlogShowsTheNothingPictureAndAFailureShowsItsAlert) {
  auto list = openBlog();
  ASSERT_TRUE(pumpUntil([&] { return list->nothingView() != nullptr; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->progress(), nullptr);

  // The fault is set only after the first load has ended. It applies to one request, so it hits
  // the reload below and not the opening of the screen.
  server->faults().inject(backend::HttpFault::MissingEnvelope, "/room/list_blog", 1);
  list->svEgoRefreshTableDidTriggerRefresh(*list->tableView(), 0);
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->title(), "提示");
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "服务器出错");
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->progress(), nullptr) << "the failure ends the loading";
}

// A page that comes while the list is covered by another screen still ends its loading.
TEST_F(SpaceListScreensTest, APageThatComesWhileTheListIsHiddenStillReachesIt) {
  addBlogs(other, 3);
  // The delay has to be in place before the list is opened. It holds the reply back for 300 ms,
  // which leaves time to cover the list with another screen while its request is still under way.
  server->faults().inject(backend::HttpFault::Delay, "/room/list_blog", 1, std::chrono::milliseconds(300));
  auto list = openBlog();
  show(ui::ViewController::create());
  ASSERT_TRUE(pumpUntil([&] { return list->blogs() && list->blogs()->count() == 3; }));
}

TEST_F(SpaceListScreensTest, TheBoardPublishesTypedTextAnnouncesItAndShowsItOnTheFirstPage) {
  int announced = 0;
  // The handler counts into a local by reference, so the registration must not outlive this
  // function; the last line of the test removes it.
  rt::NotificationCenter::defaultCenter().addObserver(this, me::SpaceManager::kRoomCountChanged, nullptr,
                                                      [&announced](const rt::Notification&) { ++announced; });
  auto board = openBoard();
  // Waiting for the nothing picture makes sure the board's own first load is over. Otherwise that
  // request could still arrive and change the count compared after the empty send.
  ASSERT_TRUE(pumpUntil([&] { return board->nothingView() != nullptr; }));
  EXPECT_GE(board->inputBar()->frame().origin.y, board->view()->bounds().height()) << "out of sight";

  // An empty text sends nothing.
  const size_t asked = space->received().size();
  board->clickSendMessage();
  rt::RunLoop::main().drain();
  EXPECT_EQ(space->received().size(), asked);

  board->doNavItemMess();
  board->textView()->setText("欢迎来我的空间");
  // The empty text was sent by calling the method itself. Here the button's event is fired, so the
  // link between button and method is tested as well.
  board->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(pumpUntil([&] { return board->messages() && board->messages()->count() == 1; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(board->nothingView(), nullptr);
  auto cell = std::dynamic_pointer_cast<SVMSMessageCell>(board->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->contentLabel()->text(), "欢迎来我的空间");
  // The message was published a moment ago, which reads as just now rather than as a clock time.
  EXPECT_EQ(cell->timeLabel()->text(), "刚刚");
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SpaceListScreensTest, ABoardRowIsItsTextsHeightPlus37AndAtLeast56) {
  // A short text plus 37 stays below the minimum, so the row is raised to 56.
  EXPECT_EQ(SVMSMessageCell::heightForText("你好"), 56);
  const std::string longText(400, 'x');
  // More than 71 in total means more than 34 for the text itself, so the long text must have
  // wrapped. Only a lower bound is checked, because the exact height depends on how the font
  // breaks the lines.
  EXPECT_GT(SVMSMessageCell::heightForText(longText), 56 + 15);
}

}  // namespace
