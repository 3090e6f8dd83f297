// The post detail against the stand-in: loading and merging the post's
// comments and praises, praising, commenting, answering and deleting.

#include "friendzone/screens/detail/SVFZCommentViewController.h"

#include <gtest/gtest.h>

#include "common/navigation/UserPostsInputs.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCell.h"
#include "friendzone/screens/rows/SVFZCommentCommentCell.h"
#include "friendzone/screens/rows/SVFZCommentPariseCell.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "common/photo/SVFZImageView.h"
#include "tests/friendzone/screens/detail/PostDetailTestSupport.h"

namespace {

class PostDetailTest : public post_screens_test::PostScreensTest {
 protected:
  // The post as the stand-in stores it, as a display model.
  std::shared_ptr<SVFZContentModel> postModel(const rt::Json& stored) {
    auto post = SVFZContentModel::createWithDictionary(stored);
    // Overwritten by hand, so every model built here carries the same poster name whatever the
    // stored post says.
    post->account = "poster";
    return post;
  }
  // The callback fills the inputs while the screen is made, so post and chosen comment are in
  // place before show() puts it up. By the time it returns, the first load has ended and callers
  // can read the rows straight away. An empty `selected` means that no comment was chosen.
  std::shared_ptr<SVFZCommentViewController> open(const std::shared_ptr<SVFZContentModel>& post,
                                                  const std::string& selected = {}) {
    auto screen = std::dynamic_pointer_cast<SVFZCommentViewController>(
        ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) {
          in.talkModel = post;
          in.commentId_Select = selected;
        }));
    EXPECT_NE(screen, nullptr);
    show(screen);
    EXPECT_TRUE(pumpUntil([&] { return !screen->svTableView()->reloading(); })) << "the first load did not end";
    // Runs whatever the end of the load has left queued on the main loop, so the first row check
    // sees the settled table.
    rt::RunLoop::main().drain();
    return screen;
  }
  // The rows of section 1 as the table has them (changed only by the screen's reloads and updates).
  static int rows(SVFZCommentViewController& screen) { return screen.svTableView()->numberOfRowsInSection(1); }
  // Waits for the table to take a change of section 1 to `count` rows.
  void waitForRows(SVFZCommentViewController& screen, int count) {
    // Pass a count that differs from the present one: an equal count is met at once, and the
    // helper then waits for nothing.
    EXPECT_TRUE(pumpUntil([&] { return rows(screen) == count; })) << "the table has " << rows(screen) << " rows";
    rt::RunLoop::main().drain();
  }
  // A pull on the table, as a finger's pull starts it; waits for its reply.
  void pull(SVFZCommentViewController& screen, ui::PullRefreshDirection direction) {
    auto& table = *screen.svTableView();
    const auto& view = direction == ui::PullRefreshDirection::Down ? table.refreshHeaderView() : table.refreshFooterView();
    // A missing view ends this helper only; the calling test is marked as failed but carries on
    // with its next line.
    ASSERT_NE(view, nullptr);
    table.refreshDidTrigger(*view, direction);
    EXPECT_TRUE(pumpUntil([&] { return !table.reloading(); }));
    rt::RunLoop::main().drain();
  }
  // What section 1 shows, row by row: "praise", or the comment's text with "*" on the first-row mark.
  static std::vector<std::string> shown(SVFZCommentViewController& screen) {
    std::vector<std::string> out;
    auto& table = *screen.svTableView();
    table.layoutIfNeeded();
    for (int row = 0; row < rows(screen); ++row) {
      // The cell is asked of the screen as the table's data source, not taken from the visible
      // cells, so rows scrolled out of view are listed too. A cell of neither kind adds no entry,
      // which makes the list shorter than the row count and fails the comparison.
      auto cell = screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, 1));
      if (std::dynamic_pointer_cast<SVFZCommentPariseCell>(cell)) {
        out.push_back("praise");
      } else if (auto comment = std::dynamic_pointer_cast<SVFZCommentCommentCell>(cell)) {
        // The mark is the left image: a comment "first" with the image visible gives "*first",
        // with it hidden "first". A comment without content gives the mark alone or an empty
        // string.
        out.push_back((comment->leftImageView()->isHidden() ? "" : "*") + comment->model()->content.value_or(""));
      }
    }
    return out;
  }
};

TEST_F(PostDetailTest, OpensWithTheStoredCommentsAndPraisesAndAsksAgainEachTimeItShows) {
  const auto stored = routes->addPost(pupil.userId, "my day");
  const std::string id = stored["messageID"];
  // Child type 3 is a praise and type 2 a comment. `stored` was returned before these were added,
  // so the model handed to the screen knows none of them and has to get them from the first load.
  routes->addChild(friendUser.userId, 3, id, "");
  routes->addChild(friendUser.userId, 2, id, "first");
  const auto second = routes->addChild(friendUser.userId, 2, id, "second");
  auto screen = open(postModel(stored), second["messageID"]);

  EXPECT_EQ(screen->title(), "评论");
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"praise", "*first", "second"}));
  const auto asked = server->log().entriesFor("/friendscircle/getrespmsg");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].queryValue("msgIdSet"), id);
  EXPECT_EQ(asked[0].queryValue("length"), "50");
  EXPECT_EQ(asked[0].queryValue("lastMsgIdList"), "");
  EXPECT_TRUE(screen->commentId_Select.empty()) << "the chosen comment was found and brought into view";

  // A pull-up asks after the newest child and adds nothing twice.
  pull(*screen, ui::PullRefreshDirection::Up);
  // The id sent is that of "second", the last child added. The first load sent an empty id
  // instead, which asks from the start.
  EXPECT_EQ(server->log().entriesFor("/friendscircle/getrespmsg").back().queryValue("lastMsgIdList"),
            second["messageID"].get<std::string>());
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"praise", "*first", "second"}));

  // Back from another page: asked again.
  navigation->pushViewController(ui::ViewController::create(), false);
  rt::RunLoop::main().drain();
  navigation->popViewControllerAnimated(false);
  settleAfter("/friendscircle/getrespmsg", 3);
  // settleAfter returns once there are at least three calls and nothing is in flight; the exact
  // count then catches a reappearance that asks twice.
  EXPECT_EQ(callsTo("/friendscircle/getrespmsg"), 3u);
  // A pull-down starts over with an empty id, so the reply brings children the model already has.
  // The unchanged rows show that they are merged by id and not appended.
  pull(*screen, ui::PullRefreshDirection::Down);
  EXPECT_EQ(server->log().entriesFor("/friendscircle/getrespmsg").back().queryValue("lastMsgIdList"), "");
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"praise", "*first", "second"}));
}

TEST_F(PostDetailTest, TheFirstPraiseInsertsThePraiseRowAndWithdrawingItRemovesIt) {
  const auto stored = routes->addPost(friendUser.userId, "theirs");
  routes->addChild(friendUser.userId, 2, stored["messageID"], "only");
  auto screen = open(postModel(stored));
  EXPECT_EQ(shown(*screen), std::vector<std::string>{"*only"});

  int announced = 0;
  // Registered under the fixture, so TearDown's removeObserver(this) takes it off again.
  rt::NotificationCenter::defaultCenter().addObserver(this, friendzone::FriendZoneManager::kFinishNotification,
                                                      nullptr, [&](const rt::Notification&) { ++announced; });
  auto post = screen->talkModel;
  // Row 0 of section 0 is the post's own cell, which PraiseBtnClick wants along with the post.
  auto cell = std::dynamic_pointer_cast<SVFZTableViewBaseCell>(
      screen->cellForRowAtIndexPath(*screen->svTableView(), ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  screen->PraiseBtnClick(post, *cell);
  waitForRows(*screen, 2);
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"praise", "*only"}));
  // A set praiseID marks the post as praised by the signed-in pupil. The same id is also the
  // newest entry of praiseIDs, so the two have to change together.
  ASSERT_TRUE(post->praiseID);
  EXPECT_EQ(post->praiseIDs.back(), *post->praiseID);
  EXPECT_EQ(announced, 1);

  // The same call now withdraws, because the post carries a praiseID. That is why the test waits
  // for the first click's row before clicking again. Rows go from 1 to 2 and back to 1, with one
  // announcement for each change.
  screen->PraiseBtnClick(post, *cell);
  waitForRows(*screen, 1);
  EXPECT_EQ(shown(*screen), std::vector<std::string>{"*only"});
  EXPECT_FALSE(post->praiseID);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(callsTo("/friendscircle/delmsg"), 1u);
}

TEST_F(PostDetailTest, CommentsAnswersAndTheBarsPrompt) {
  const auto stored = routes->addPost(friendUser.userId, "theirs");
  const auto theirs = routes->addChild(friendUser.userId, 2, stored["messageID"], "hello");
  auto screen = open(postModel(stored));
  auto post = screen->talkModel;
  // The first load has put the comment into the post's dicModels under its message id, so this
  // lookup works only after open() has returned.
  auto comment = post->dicModels.copyOf(theirs["messageID"].get<std::string>());

  screen->didTapComment(comment, post);
  EXPECT_EQ(screen->inputView()->leftString(), "回复" + std::to_string(friendUser.userId) + ":") << "someone who is no friend shows as the id";
  EXPECT_EQ(screen->inputView()->secondUserInfo(), comment);
  // Hiding the bar drops the user being answered, so a later comment is not sent as an answer to
  // the one tapped earlier.
  screen->inputViewDidHidden();
  EXPECT_EQ(screen->inputView()->leftString(), "回复:");
  EXPECT_EQ(screen->inputView()->secondUserInfo(), nullptr);
  // The bar is one shared instance, so it is put away here and not left up for the steps that
  // follow. sendComment gets its target as an argument and does not need the bar.
  SVFZCommentInputView::shareInstance()->hide();

  screen->sendComment("thanks", post, comment);
  waitForRows(*screen, 2);
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"*hello", "thanks"}));
  const auto sent = server->log().entriesFor("/friendscircle/sendcomment");
  ASSERT_EQ(sent.size(), 1u);
  // Handing over a comment makes the new one an answer: its message id travels as replyMessageID.
  // The null passed further down makes a plain comment on the post.
  EXPECT_EQ(sent[0].formValue("replyMessageID"), theirs["messageID"].get<std::string>());

  // A post model that is not the one the timeline holds still gets exactly one row.
  screen->sendComment("again", post, nullptr);
  waitForRows(*screen, 3);
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"*hello", "thanks", "again"}));
  // One stored comment and two sent ones: the model's ids agree with the three rows, so neither
  // send was counted twice.
  EXPECT_EQ(post->commentIDs.size(), 3u);
}

TEST_F(PostDetailTest, AnOwnCommentOffersDeletingAndTheNextCommentTakesTheFirstRowMark) {
  const auto stored = routes->addPost(friendUser.userId, "theirs");
  const auto mine = routes->addChild(pupil.userId, 2, stored["messageID"], "mine");
  routes->addChild(friendUser.userId, 2, stored["messageID"], "next");
  auto screen = open(postModel(stored));
  EXPECT_EQ(shown(*screen), (std::vector<std::string>{"*mine", "next"}));

  // The post has no praise, so no praise row comes first and row 0 is the pupil's own comment.
  screen->didSelectRowAtIndexPath(*screen->svTableView(), ui::IndexPath::indexPathForRow(0, 1));
  auto sheet = ui::ActionSheet::topVisibleSheet();
  ASSERT_NE(sheet, nullptr) << "one's own comment offers deleting, nothing else";
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "删除评论");
  ASSERT_TRUE(sheet->tapButtonWithTitle("删除评论"));
  // The row goes only after the delete call was answered, so the wait comes before the rows and
  // the call count are checked.
  waitForRows(*screen, 1);
  EXPECT_EQ(shown(*screen), std::vector<std::string>{"*next"});
  EXPECT_EQ(callsTo("/friendscircle/delmsg"), 1u);
  for (const auto& item : routes->items()) EXPECT_NE(item["messageID"], mine["messageID"]);
}

TEST_F(PostDetailTest, ANameOpensThatUsersPostPage) {
  const auto stored = routes->addPost(friendUser.userId, "theirs");
  auto screen = open(postModel(stored));
  screen->didTapUserId(friendUser.userId);
  rt::RunLoop::main().drain();
  auto* page = topInputs<UserPostsInputs>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userID, friendUser.userId);
  // An empty list means that no class name was asked for in vain while the page was being opened.
  EXPECT_TRUE(rt::takeMissedClassNames().empty());
  // The opened page may have requests of its own under way; they come back here, before TearDown
  // takes the fixture apart.
  settle();
}

}  // namespace
namespace {

TEST_F(PostDetailTest, TheBubbleHoldsEveryPraiseAndCommentRowAndHidesWhenNothingWasSaid) {
  // A post without children is opened first as the counter-example: with no row in section 1 there
  // is nothing for the bubble to enclose.
  const auto quiet = routes->addPost(friendUser.userId, "nothing said");
  auto empty = open(postModel(quiet));
  EXPECT_TRUE(empty->bgView()->isHidden());

  const auto stored = routes->addPost(friendUser.userId, "今天的春游很开心");
  const std::string id = stored["messageID"];
  routes->addChild(pupil.userId, 3, id, "");
  routes->addChild(friendUser.userId, 2, id, "谢谢老师的安排");
  routes->addChild(pupil.userId, 2, id, "不客气 /微笑");
  auto screen = open(postModel(stored));
  auto& bubble = *screen->bgView();
  // Row heights depend on the text, so the bubble is measured against the section's rect and not
  // against fixed numbers. Equal bottom edges mean that the last comment does not stick out.
  const ui::Rect rows = screen->svTableView()->rectForSection(1);
  EXPECT_FALSE(bubble.isHidden());
  EXPECT_EQ(bubble.frame().maxY(), rows.maxY());
  EXPECT_EQ(bubble.frame().origin.y, rows.origin.y - 10) << "it starts 5 points into the post row";
  EXPECT_EQ(bubble.backgroundView()->frame().maxY(), bubble.bounds().height()) << "its box grows with it";
  // Drawing the whole window only has to succeed; no pixels are compared.
  ASSERT_TRUE(ui::ScreenRenderer::render(*window).ok());
}

}  // namespace
