// The timeline completes the comments and praises of posts whose page
// carried only some of them, asking after the newest one it has, against a
// stand-in that pages children as a busy server does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "friendzone/FriendZoneServices.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/praise/SVFZReplayParm.h"
#include "friendzone/screens/praise/SVFZReplyView.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/FriendZoneChildPaging.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

// Author of both posts and of all the comments; the rows show this id as the name, as in
// "900:first".
constexpr std::int64_t kPoster = 900;
// The nine praisers take the ids 2001 to 2009, one each, so none of them is the poster and a
// praiser counted twice would show in the total.
constexpr std::int64_t kFirstPraiser = 2001;

// Joins the text of one laid-out line. Runs that are not SVFZCoreTextText are skipped, so the
// checks compare words alone, whatever else the line draws.
std::string blockRunsText(const SVFZCoreTextBase::RunArray& runs) {
  std::string all;
  for (const auto& run : runs)
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) all += text->text();
  return all;
}

class TimelineChildrenTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
    // The routes come first because the paging is installed over them. The 3 is the number of
    // children a page carries for one post, so a post with more than three arrives incomplete.
    routes = backend::FriendZoneRoutes::install(*server);
    paging = backend::FriendZoneChildPaging::install(*server, routes, 3);
  }
  // Returns null when the screen is not the expected type, after recording a failure, so callers
  // need an ASSERT on the result before using it.
  std::shared_ptr<SVFZMainViewController> open(int rows) {
    auto timeline = std::dynamic_pointer_cast<SVFZMainViewController>(ui::makeScreen(TimelineInputs::kScreen));
    EXPECT_TRUE(timeline);
    if (!timeline) return nullptr;
    show(timeline);
    waitForRows(*timeline, rows);
    return timeline;
  }
  // The row count alone would be reached too early: the table may still be reloading and a request
  // for children may still be out. The drain then runs what the last answers queued on the main
  // loop, and the layout makes the cells match the models.
  void waitForRows(SVFZMainViewController& timeline, int rows) {
    EXPECT_TRUE(pumpUntil([&] {
      return !timeline.table()->reloading() && timeline.contentModelManager().getCount() == rows &&
             net::HttpRequest::inFlightCount() == 0;
    })) << "rows: " << timeline.contentModelManager().getCount();
    rt::RunLoop::main().drain();
    timeline.table()->layoutIfNeeded();
  }
  // Posts sit in section 1. The row is scrolled to the top and laid out before its cell is asked
  // for, so it is on screen even when the list is longer than the view.
  std::shared_ptr<SVFZTableViewCell> cellAt(SVFZMainViewController& timeline, int row) {
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    timeline.table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    timeline.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVFZTableViewCell>(timeline.table()->cellForRowAtIndexPath(path));
  }
  // What the row's praise-and-comment block says: the praise line, then each comment line.
  std::vector<std::string> block(SVFZMainViewController& timeline, int row) {
    auto cell = cellAt(timeline, row);
    EXPECT_TRUE(cell && cell->replyView()->parm());
    // An empty result stands for a row without a block. Callers check the size before they index
    // into the lines.
    if (!cell || !cell->replyView()->parm()) return {};
    const auto& parm = *cell->replyView()->parm();
    std::vector<std::string> lines = {blockRunsText(parm.praiseList)};
    for (const auto& line : parm.commentList) lines.push_back(blockRunsText(line));
    return lines;
  }
  std::vector<backend::HttpCall> childRequests() const { return server->log().entriesFor("/friendscircle/getrespmsg"); }
  std::string id(const rt::Json& item) const { return item["messageID"].get<std::string>(); }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  std::shared_ptr<backend::FriendZoneChildPaging> paging;
};

// The busy post has twelve children, three comments and nine praises, of which the page brings
// three; the quiet post has one and is complete. One request should fill the gap without counting
// the praisers already known a second time.
TEST_F(TimelineChildrenTest, APostMissingChildrenAsksAfterItsNewestAndCountsEveryPraiserOnce) {
  const auto busy = routes->addPost(kPoster, "春游");
  routes->addChild(kPoster, 2, id(busy), "first");
  std::vector<std::string> praises;
  for (int i = 0; i < 9; ++i) praises.push_back(id(routes->addChild(kFirstPraiser + i, 3, id(busy), "")));
  routes->addChild(kPoster, 2, id(busy), "second");
  routes->addChild(kPoster, 2, id(busy), "third");
  const auto quiet = routes->addPost(kPoster, "quiet");
  routes->addChild(kPoster, 2, id(quiet), "only one");

  auto timeline = open(2);
  ASSERT_TRUE(timeline);
  // The newest post comes first, so the quiet one is row 0 and the busy one row 1.
  auto post = timeline->contentModelManager().getModelByIndex(1);
  ASSERT_EQ(post->messageID, id(busy));
  // Its children arrive after the page; the row waits for the next scroll.
  ASSERT_TRUE(pumpUntil([&] { return !timeline->reloadIndexpaths().empty(); }));
  const auto asked = childRequests();
  ASSERT_EQ(asked.size(), 1u) << "only the post that came with fewer children than it counts";
  EXPECT_EQ(asked[0].queryValue("msgIdSet"), id(busy));
  EXPECT_EQ(asked[0].queryValue("authorIdList"), std::to_string(kPoster));
  // Children go out in the order they were added: "first", then the praises of 2001 and 2002. The
  // newest one held is therefore the second praise, and the request continues from there.
  EXPECT_EQ(asked[0].queryValue("lastMsgIdList"), praises[1]) << "the page carried one comment and two praises";
  EXPECT_EQ(asked[0].queryValue("length"), "500");
  // Two praises from the page and seven from the answer must join in order and without repeats;
  // comparing the whole list checks both.
  EXPECT_EQ(post->praiseIDs, praises);
  EXPECT_EQ(post->commentIDs.size(), 3u);

  // Shown once the list scrolls.
  EXPECT_EQ(timeline->reloadIndexpaths(), std::vector<ui::IndexPath>{ui::IndexPath::indexPathForRow(1, 1)});
  // A small scroll is enough to show the waiting row and to empty the list of rows to reload.
  timeline->table()->setContentOffset({0, 20});
  EXPECT_TRUE(timeline->reloadIndexpaths().empty());
  const auto lines = block(*timeline, 1);
  ASSERT_EQ(lines.size(), 4u);
  // The suffix gives the total number of praisers, nine here, and not how many names were written
  // out before it.
  EXPECT_TRUE(lines[0].ends_with(" 等9人赞")) << lines[0];
  EXPECT_EQ(lines[1], std::to_string(kPoster) + ":first");
  EXPECT_EQ(lines[3], std::to_string(kPoster) + ":third");

  // A page that carries no children of a post asks for none, whatever its counts.
  paging->setPerPost(0);
  timeline->svEgoRefreshTableDidTriggerRefresh(*timeline->table(), 0);
  // A refresh builds new models, so a changed pointer at index 1 shows that the page was replaced.
  // The row count cannot tell, being 2 before and after.
  ASSERT_TRUE(pumpUntil([&] { return timeline->contentModelManager().getModelByIndex(1) != post; }));
  waitForRows(*timeline, 2);
  // Still the one request from before the refresh.
  EXPECT_EQ(childRequests().size(), 1u);
  // The model is fetched again because the earlier pointer belongs to the replaced page.
  post = timeline->contentModelManager().getModelByIndex(1);
  ASSERT_EQ(post->messageID, id(busy));
  EXPECT_TRUE(post->praiseIDs.empty());

  // The signed-in user's praise brings all of them, and one more praiser.
  auto cell = cellAt(*timeline, 1);
  ASSERT_TRUE(cell);
  cell->doPush();
  ASSERT_TRUE(cell->fcView()->praiseButton()->tap());
  // The list starts empty after the refresh, so ten means the nine earlier praisers plus the
  // signed-in user, all brought by the one tap.
  ASSERT_TRUE(pumpUntil([&] { return post->praiseIDs.size() == 10 && net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(post->praiseID);
  const auto after = block(*timeline, 1);
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(after[0].ends_with(" 等10人赞")) << after[0];
}

}  // namespace
