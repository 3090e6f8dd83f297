// Two users, each signed in in turn through the real login, praise and
// comment each other's posts on the screens: the one through the timeline's
// post popup and the comment bar, the other through the post detail. Each
// then finds the notice bar on the timeline opened from the discover tab,
// the notices in the list, and the comment on the post the notice opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZLabel.h"
#include "common/navigation/PostDetailInputs.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/SVFDFindViewController.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "friendzone/screens/detail/SVFZCommentViewController.h"
#include "friendzone/screens/notice/SVFZNewMsgNotifyTableViewCell.h"
#include "friendzone/screens/notice/SVFZNewMsgNotifyViewController.h"
#include "friendzone/screens/praise/SVFZReplayParm.h"
#include "friendzone/screens/praise/SVFZReplyView.h"
#include "friendzone/screens/rows/SVFZCommentCommentCell.h"
#include "friendzone/screens/rows/SVFZCommentPariseCell.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/TwoClientsTestSupport.h"

namespace {

// Joins the text runs of one laid-out line in their order; runs of another kind add nothing.
std::string lineRunsText(const SVFZCoreTextBase::RunArray& runs) {
  std::string all;
  for (const auto& run : runs)
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) all += text->text();
  return all;
}

// Adds the friend-zone screens to the two-user set-up and offers the steps both users take: open
// the timeline, find a post's row, comment, follow a notice, leave. Helpers that return a screen
// give null when it did not open, so callers assert on the result before using it.
class FriendZoneTwoClientsScreensTest : public two_clients_test::TwoClientsTest {
 protected:
  void SetUp() override {
    TwoClientsTest::SetUp();
    registerFriendZoneScreens();
  }

  // The discover tab's friend-zone row opens the timeline; waits for its first page.
  std::shared_ptr<SVFZMainViewController> openTimeline(int rows) {
    auto find = show(ui::ViewController::make<SVFDFindViewController>());
    EXPECT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
    auto timeline = std::dynamic_pointer_cast<SVFZMainViewController>(topScreen());
    EXPECT_TRUE(timeline) << "the row opens the timeline";
    if (!timeline) return nullptr;
    // Three things have to be true together: the table has stopped reloading, the expected number
    // of posts is in the model, and no request is running. The row count alone could be reached
    // while other requests are still open.
    EXPECT_TRUE(pumpUntil([&] {
      return !timeline->table()->reloading() && timeline->contentModelManager().getCount() == rows &&
             net::HttpRequest::inFlightCount() == 0;
    }));
    // Queued work runs first, then the layout, so the rows that callers look up reflect it.
    rt::RunLoop::main().drain();
    timeline->table()->layoutIfNeeded();
    return timeline;
  }
  // Gives -1 for a post that is not in the timeline; row numbers depend on the order of the posts,
  // so tests look them up by id.
  static int rowOf(SVFZMainViewController& timeline, const std::string& postId) {
    auto post = timeline.contentModelManager().getModelByID(postId);
    return post ? timeline.contentModelManager().getModelIndex(post) : -1;
  }
  std::shared_ptr<SVFZTableViewCell> cellAt(SVFZMainViewController& timeline, int row) {
    // The posts are in section 1; section 0 has the header with the notice bar.
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    // The row is scrolled into view and laid out before its cell is asked for, since a table view
    // keeps cells for visible rows.
    timeline.table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    timeline.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVFZTableViewCell>(timeline.table()->cellForRowAtIndexPath(path));
  }
  // The comment lines of a timeline row's praise-and-comment block.
  std::vector<std::string> commentLines(SVFZMainViewController& timeline, int row) {
    std::vector<std::string> lines;
    auto cell = cellAt(timeline, row);
    // A hidden block counts as having no comments, whatever its parameters still hold.
    if (!cell || !cell->replyView()->parm() || cell->replyView()->isHidden()) return lines;
    for (const auto& line : cell->replyView()->parm()->commentList) lines.push_back(lineRunsText(line));
    return lines;
  }
  // Types into the floating comment bar and sends with return.
  void typeComment(const std::string& text) {
    // The bar is one shared object that is put on the window when needed. Pending work is run
    // before checking for it, and again after return is tapped.
    auto bar = SVFZCommentInputView::shareInstance();
    rt::RunLoop::main().drain();
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test too.
    ASSERT_EQ(bar->superview(), window) << "the comment bar is up";
    bar->strip()->contentTextView()->typeText(text);
    bar->strip()->contentTextView()->tapReturn();
    rt::RunLoop::main().drain();
  }
  // What the detail's rows show: "praise", or each comment as "<name>:<text>".
  static std::vector<std::string> detailRows(SVFZCommentViewController& detail) {
    std::vector<std::string> out;
    auto& table = *detail.svTableView();
    table.layoutIfNeeded();
    for (int row = 0; row < table.numberOfRowsInSection(1); ++row) {
      // The cell is requested from the controller rather than from the table, so rows outside the
      // visible part are included.
      auto cell = detail.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, 1));
      if (std::dynamic_pointer_cast<SVFZCommentPariseCell>(cell)) {
        out.push_back("praise");
      } else if (auto comment = std::dynamic_pointer_cast<SVFZCommentCommentCell>(cell)) {
        // The author is written as the model has it, which may be a name or an id; a missing value
        // becomes empty text.
        out.push_back(comment->model()->account.value_or("") + ":" + comment->model()->content.value_or(""));
      }
    }
    return out;
  }
  // Waits until the detail has stopped reloading and no request is running; false means the wait
  // ran out.
  bool detailSettled(SVFZCommentViewController& detail) {
    const bool done = pumpUntil(
        [&] { return !detail.svTableView()->reloading() && net::HttpRequest::inFlightCount() == 0; });
    rt::RunLoop::main().drain();
    return done;
  }
  // From the timeline's notice bar to the list, then the newest notice to its post.
  std::shared_ptr<SVFZCommentViewController> followNewestNotice(SVFZMainViewController& timeline,
                                                                const std::string& comment) {
    // Two notices, one for the praise and one for the comment.
    EXPECT_EQ(timeline.unReadCountNotify(), 2);
    // Building the header of section 0 brings the notice bar up to date, so it is asked for before
    // the bar is inspected.
    timeline.viewForHeaderInSection(*timeline.table(), 0);
    EXPECT_FALSE(timeline.msgNoteView()->isHidden());
    EXPECT_EQ(timeline.labelMsgCount()->text(), "2条新消息");
    EXPECT_TRUE(timeline.msgNoteView()->tap());
    auto list = std::dynamic_pointer_cast<SVFZNewMsgNotifyViewController>(topScreen());
    EXPECT_TRUE(list) << "the bar opens the notice list";
    if (!list) return nullptr;
    EXPECT_EQ(list->modelsNewMsgNotify().size(), 2u);
    // Row 0 is the newest notice. The comment was made after the praise, so its text is expected
    // here.
    auto row = std::dynamic_pointer_cast<SVFZNewMsgNotifyTableViewCell>(
        list->svTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    EXPECT_TRUE(row);
    if (row) {
      EXPECT_EQ(row->labContent()->shownText(), comment) << "the comment is the newest notice";
    }
    EXPECT_TRUE(list->svTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
    auto detail = std::dynamic_pointer_cast<SVFZCommentViewController>(topScreen());
    EXPECT_TRUE(detail) << "the notice opens its post";
    if (detail) {
      EXPECT_TRUE(detailSettled(*detail));
    }
    return detail;
  }
  // Lets running requests finish before the screens are popped, so no answer arrives in the middle
  // of the next user's turn.
  void leaveAll() {
    settleRequests();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
};

// Runs in three turns, pupil, other user, pupil, because the notices for one are made by what the
// other did before. The first turn works through the timeline, the second reads its notices and
// answers through the detail, and the third checks that the pupil was told in the same way.
TEST_F(FriendZoneTwoClientsScreensTest, EachPraisesAndCommentsTheOthersPostAndFindsTheNoticesAndTheComment) {
  const std::string pupilPost = routes->addPost(pupilId(), "我的 作文")["messageID"];
  const std::string otherPost = routes->addPost(otherId(), "班级 合影")["messageID"];

  // The pupil praises and comments her post through the timeline.
  {
    auto timeline = openTimeline(2);
    ASSERT_TRUE(timeline);
    const int row = rowOf(*timeline, otherPost);
    ASSERT_GE(row, 0);
    auto post = timeline->contentModelManager().getModelByIndex(row);
    auto cell = cellAt(*timeline, row);
    ASSERT_TRUE(cell);
    // Opens the post's popup, which has the praise and comment buttons.
    cell->doPush();
    ASSERT_TRUE(cell->fcView()->praiseButton()->tap());
    // The model gets its praise id after the tap, so the wait ends when the praise is recorded
    // there.
    ASSERT_TRUE(pumpUntil([&] { return post->praiseID.has_value(); }));
    // The cell is looked up again by row, since the one from before the praise need not be the one
    // the table shows now.
    cell = cellAt(*timeline, row);
    cell->doPush();
    ASSERT_TRUE(cell->fcView()->commentButton()->tap());
    ASSERT_NO_FATAL_FAILURE(typeComment("真 好看"));
    ASSERT_TRUE(pumpUntil([&] { return post->commentIDs.size() == 1; }));
    // Everything sent has to be finished before the row's text is compared.
    settleRequests();
    EXPECT_EQ(commentLines(*timeline, row), std::vector<std::string>{std::string(login_test::kRealName) + ":真 好看"});
    leaveAll();
  }

  // She finds both on her timeline, then praises and comments the pupil's
  // post through its detail.
  ASSERT_NO_FATAL_FAILURE(switchUser());
  ASSERT_TRUE(noticesCount(2));
  {
    auto timeline = openTimeline(2);
    ASSERT_TRUE(timeline);
    auto detail = followNewestNotice(*timeline, "真 好看");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->talkModel->messageID, otherPost);
    EXPECT_EQ(detailRows(*detail), (std::vector<std::string>{"praise", std::to_string(pupilId()) + ":真 好看"}))
        << "someone who is no friend shows as the id";
    // Back to the same timeline, whose model supplies the post for the next step.
    navigation->popToViewController(timeline, false);
    rt::RunLoop::main().drain();

    auto theirs = timeline->contentModelManager().getModelByID(pupilPost);
    ASSERT_TRUE(theirs);
    // The detail receives the post object the timeline holds, not a new one made from the id.
    auto opened = ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) { in.talkModel = theirs; });
    auto onTheirs = std::dynamic_pointer_cast<SVFZCommentViewController>(opened);
    ASSERT_TRUE(onTheirs);
    show(onTheirs);
    ASSERT_TRUE(detailSettled(*onTheirs));
    auto postCell = std::dynamic_pointer_cast<SVFZTableViewWithFuncCell>(
        onTheirs->cellForRowAtIndexPath(*onTheirs->svTableView(), ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(postCell);
    postCell->doPush();
    ASSERT_TRUE(postCell->fcView()->praiseButton()->tap());
    ASSERT_TRUE(pumpUntil([&] { return onTheirs->talkModel->praiseID.has_value(); }));
    // The praise changes the detail's rows, so the screen has to settle before the popup is opened
    // a second time.
    ASSERT_TRUE(detailSettled(*onTheirs));
    postCell->doPush();
    ASSERT_TRUE(postCell->fcView()->commentButton()->tap());
    ASSERT_NO_FATAL_FAILURE(typeComment("谢谢 你"));
    ASSERT_TRUE(pumpUntil([&] { return onTheirs->talkModel->commentIDs.size() == 1; }));
    ASSERT_TRUE(detailSettled(*onTheirs));
    // The commenter sees her own comment under her name, whereas the notice's reader saw an id for
    // an author who is no friend.
    EXPECT_EQ(detailRows(*onTheirs), (std::vector<std::string>{"praise", std::string(two_clients_test::kOtherName) + ":谢谢 你"}));

    // Back on the timeline the pupil's post shows what the detail did.
    navigation->popToViewController(timeline, false);
    rt::RunLoop::main().drain();
    settleRequests();
    // The row is searched again by post id, as it is a different post from the one followed above.
    const int row = rowOf(*timeline, pupilPost);
    ASSERT_GE(row, 0);
    EXPECT_EQ(commentLines(*timeline, row), std::vector<std::string>{std::string(two_clients_test::kOtherName) + ":谢谢 你"});
    EXPECT_TRUE(timeline->contentModelManager().getModelByIndex(row)->praiseID);
    leaveAll();
  }

  // The pupil finds hers.
  ASSERT_NO_FATAL_FAILURE(switchUser());
  ASSERT_TRUE(noticesCount(2));
  {
    auto timeline = openTimeline(2);
    ASSERT_TRUE(timeline);
    auto detail = followNewestNotice(*timeline, "谢谢 你");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->talkModel->messageID, pupilPost);
    // The same rule the other way round: the pupil sees the other user's id in front of the
    // comment.
    EXPECT_EQ(detailRows(*detail), (std::vector<std::string>{"praise", std::to_string(otherId()) + ":谢谢 你"}));
    leaveAll();
  }
}

}  // namespace
