// One user's post page against the stand-in: the day rows, the tiles and
// what they open, paging, and the cache.

#include "friendzone/screens/userpage/SVFZUserViewController.h"

#include <gtest/gtest.h>

#include "foundation/cache/SVCachedModel.h"
#include "friendzone/screens/userpage/SVFZThumbImageView.h"
#include "friendzone/screens/userpage/SVFZUserTableViewCell.h"
#include "friendzone/screens/userpage/UserPostDays.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/screens/detail/PostDetailTestSupport.h"

namespace {

rt::Json userPictures(int count) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"url", "http://f/" + std::to_string(i) + ".jpg"}});
  return {{"type", 1}, {"urlList", list}};
}

class UserPostPageTest : public post_screens_test::PostScreensTest {
 protected:
  // Opens the page of one user and returns once its first load has ended. The user id goes in
  // through the screen's inputs while the screen is being made; the final drain runs work the load
  // left on the main loop.
  std::shared_ptr<SVFZUserViewController> open(std::int64_t user) {
    auto page = std::dynamic_pointer_cast<SVFZUserViewController>(
        ui::makeScreen(UserPostsInputs::kScreen, [&](UserPostsInputs& in) { in.userID = user; }));
    EXPECT_NE(page, nullptr);
    show(page);
    EXPECT_TRUE(pumpUntil([&] { return !page->tableView()->reloading(); }));
    rt::RunLoop::main().drain();
    return page;
  }
  // Section 0 is the page header, so days start at section 1, and a day is a single row at index
  // 0. The result is null if the row has no cell of the expected type.
  std::shared_ptr<SVFZUserTableViewCell> dayRow(SVFZUserViewController& page, int section) {
    // The row the table shows, inside the page.
    page.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVFZUserTableViewCell>(
        page.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, section)));
  }
};

TEST_F(UserPostPageTest, ALinkPostShowsItsLinkTile) {
  routes->addPost(friendUser.userId, "see this",
                  {{"type", 4}, {"title", "page"}, {"urlList", rt::Json::array({{{"url", "http://a.com/p"}, {"thumbnail", ""}}})}});
  auto page = open(friendUser.userId);
  // The header and the one day of the post.
  ASSERT_EQ(page->tableView()->numberOfSections(), 2);
  auto row = dayRow(*page, 1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->rightView()->subviews().size(), 1u);
}

TEST_F(UserPostPageTest, AUserWithoutPostsShowsOnlyTheHeader) {
  auto page = open(friendUser.userId);
  EXPECT_EQ(page->tableView()->numberOfSections(), 1);
  EXPECT_EQ(page->title(), std::to_string(friendUser.userId)) << "someone who is no friend shows as the id";
  // An empty answer ends the load: the page does not ask a second time.
  EXPECT_EQ(callsTo("/friendscircle/getusernewmsg"), 1u);
}

// Two posts of the same day, one of words and one with five pictures, share a row but keep a tile
// each. The tile's index is also the index of its post in the row's models.
TEST_F(UserPostPageTest, ADaysPostsShareOneRowAndATileOpensThePagerOrTheDetail) {
  routes->addPost(friendUser.userId, "words");
  routes->addPost(friendUser.userId, "album", userPictures(5));
  auto page = open(friendUser.userId);
  ASSERT_EQ(page->tableView()->numberOfSections(), 2);
  auto row = dayRow(*page, 1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->models().size(), 2u);
  // The stand-in dates its posts by the machine's clock, in milliseconds:
  // posts of today read 今天, without a month.
  EXPECT_EQ(row->labelDay()->text(), "今天");
  EXPECT_EQ(row->labelMonth()->text(), "");
  EXPECT_EQ(row->models()[0]->content, "album") << "newest first";
  auto tiles = row->rightView()->subviews();
  ASSERT_EQ(tiles.size(), 2u);
  // The mosaic lies somewhere among the subviews of the album's tile, so it is searched for by
  // type and not by position.
  std::shared_ptr<SVFZThumbImageView> mosaic;
  for (const auto& view : tiles[0]->subviews())
    if (auto found = std::dynamic_pointer_cast<SVFZThumbImageView>(view)) mosaic = found;
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(mosaic->pieces().size(), 4u) << "four of five pictures in a 2 x 2 mosaic";
  EXPECT_EQ(tiles[0]->frame().height(), 88);
  // The first tile is 88 high and the second starts at 92, which leaves a gap of 4 between them.
  EXPECT_EQ(tiles[1]->frame().origin.y, 92);
  // The table's row height must come from the same measure as the tiles, plus 20; if the two drift
  // apart, tiles are cut off or leave a hole.
  EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(0, 1)),
            SVFZUserTableViewCell::sizeOfModelsForView(row->models()) + 20);

  // Index 0 is the album, which opens the picture pager. It is popped again before the next touch,
  // so that the top screen seen there is the result of that touch.
  row->onTouch(0);
  EXPECT_EQ(topScreen()->className(), "SVFZTalkContentViewController");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Index 1 is the post of words, which has no pictures to page through and opens the detail.
  row->onTouch(1);
  EXPECT_EQ(topScreen()->className(), "SVFZCommentViewController");
  // The detail sends requests of its own; they are waited out so that no answer arrives after the
  // test has ended.
  EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
}

// Twelve posts against a first page of ten. The newest ten carry the sequence numbers 12 down to
// 3, so the second page has to bring 2 and 1.
TEST_F(UserPostPageTest, OlderPagesAskBelowTheLowestSendSeqAndAreCachedWhileTheListIsShort) {
  for (int i = 0; i < 12; ++i) routes->addPost(friendUser.userId, "post " + std::to_string(i));
  auto page = open(friendUser.userId);
  EXPECT_EQ(page->talkModels()->count(), 10u);
  EXPECT_EQ(page->minSeq(), 3);
  EXPECT_EQ(SVCachedModel::SObject()->modelCacheForKey(page->cacheKey()), nullptr) << "a refresh writes no cache";

  auto& table = *page->tableView();
  // Pulling the footer upwards is the gesture that loads older posts; the table is told of it
  // directly.
  table.refreshDidTrigger(*table.refreshFooterView(), ui::PullRefreshDirection::Up);
  EXPECT_TRUE(pumpUntil([&] { return page->talkModels()->count() == 12; }));
  rt::RunLoop::main().drain();
  const auto older = server->log().entriesFor("/friendscircle/getuseroldmsg");
  ASSERT_EQ(older.size(), 1u);
  EXPECT_EQ(older[0].queryValue("startSendSeq"), "3") << "below the lowest shown: no post is skipped";
  // After the older page the cache holds the whole list of twelve, not just the two posts that
  // came last.
  auto cached = std::dynamic_pointer_cast<SVFZContentModels>(SVCachedModel::SObject()->modelCacheForKey(page->cacheKey()));
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->count(), 12u);
  // Counts over all day groups, so the result holds however the posts are split into days. The
  // header's empty group adds nothing.
  std::size_t shown = 0;
  for (const auto& day : page->items()) shown += day.size();
  EXPECT_EQ(shown, 12u) << "the older posts join the day rows";
}

}  // namespace
