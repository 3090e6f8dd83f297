/*
 * Calls the space manager directly, without screens, and checks its reports, its caches per user
 * and the requests it sends. Each load gets a completion from a Reports object that counts calls
 * and keeps the last result. reported() waits for the first report and then drains the main loop,
 * so a count of 1 afterwards means no second report was queued behind it. Faults set on the server
 * cover failed and late replies, and the server's log of received requests shows the paging
 * parameters.
 */
#include "me/space/SpaceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SVUserBlog.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/me/space/SpaceTestSupport.h"

namespace {

using space_test::SpaceTest;

class SpaceManagerTest : public SpaceTest {};

// Lists the titles in the order the manager keeps them. A null list gives an empty vector, and an
// entry without a title must not occur because the title is dereferenced.
std::vector<std::string> titles(const std::shared_ptr<SVUserBlogs>& blogs) {
  std::vector<std::string> out;
  if (!blogs) return out;
  for (size_t i = 0; i < blogs->count(); ++i) out.push_back(rt::stringValue(*blogs->objectAtIndexAs<SVUserBlog>(i)->title));
  return out;
}

TEST_F(SpaceManagerTest, LoadsProfileAndRoomOnceBothCameAndKeepsThemPerUser) {
  addBlogs(other, 3);
  space->putAlbum(other, {{"albumId", 7}, {"albumName", "春游"}}, rt::Json::array({{{"photoUrl", "http://p/1.png"}}}));
  space->addBoardMessage(other, {{"userName", "小明"}, {"content", "你好"}, {"publishTime", 1}});
  // Nothing has been loaded yet, so a cached space here would have to come from somewhere other
  // than this test's own load.
  EXPECT_FALSE(manager().cachedSpace(other).ok);

  Reports reports;
  manager().loadSpace(other, reports.completion());
  ASSERT_TRUE(reported(reports));
  // Profile and room arrive as two replies but must lead to one report that carries both.
  EXPECT_EQ(reports.count, 1);
  ASSERT_TRUE(reports.last.ok) << reports.last.error;
  EXPECT_EQ(rt::stringValue(*reports.last.profile->realName), "王老师");
  EXPECT_EQ(rt::intValue(*reports.last.room->blogCount), 3);
  EXPECT_EQ(rt::intValue(*reports.last.room->albumCount), 1);
  EXPECT_EQ(rt::intValue(*reports.last.room->msgCount), 1);

  // The cache gives the same room back, album entries included, under this user only.
  auto cached = manager().cachedSpace(other);
  // The cache is polled because it may be filled only after the report. The lambda assigns each
  // reading to cached, so the checks below look at the reading that ended the wait; the result of
  // the wait is asserted through cached.ok.
  pumpUntil([&] { return (cached = manager().cachedSpace(other)).ok; });
  ASSERT_TRUE(cached.ok);
  EXPECT_EQ(cached.room->toDictionary(), reports.last.room->toDictionary());
  ASSERT_TRUE(cached.room->data && cached.room->data->albumList);
  ASSERT_EQ(cached.room->data->albumList->count(), 1u);
  EXPECT_EQ(rt::stringValue(*cached.room->data->albumList->objectAtIndexAs<SVRoomAlbumListModel>(0)->albumName), "春游");
  EXPECT_FALSE(manager().cachedSpace(me).ok);
}

// Each pair of replies is tracked per client: a failed half neither reports
// a finish nor lets a later reply of another load complete a pair.
TEST_F(SpaceManagerTest, AFailedHalfReportsOnceAndLeavesOtherLoadsPairedRight) {
  // Only the room half fails, and only once; the profile half of the same load still gets its
  // normal reply. That lone success must not be kept as half of the next load.
  server->faults().inject(backend::HttpFault::Status500, "/room/user_room_info", 1);
  Reports failed;
  manager().loadSpace(other, failed.completion());
  ASSERT_TRUE(reported(failed));
  EXPECT_EQ(failed.count, 1);
  EXPECT_FALSE(failed.last.ok);

  Reports first, second;
  // Two loads for different users run side by side right after the failed one. The names compared
  // at the end show that each report joined the profile of its own user.
  manager().loadSpace(other, first.completion());
  manager().loadSpace(me, second.completion());
  ASSERT_TRUE(pumpUntil([&] { return first.count > 0 && second.count > 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  ASSERT_TRUE(first.last.ok && second.last.ok);
  EXPECT_EQ(rt::stringValue(*first.last.profile->realName), "王老师");
  EXPECT_EQ(rt::stringValue(*second.last.profile->realName), pupil.realName);
}

TEST_F(SpaceManagerTest, BlogPagesMergeByPublishTimeAndTheFirstPageAsksFromNowInEpochMilliseconds) {
  // Thirteen entries make a full page of ten and a rest of three.
  addBlogs(other, 13);
  Reports first;
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  manager().loadBlogs(other, true, first.completion());
  ASSERT_TRUE(reported(first));
  ASSERT_TRUE(first.last.ok) << first.last.error;
  EXPECT_TRUE(first.last.hasMore);
  EXPECT_EQ(first.last.blogs->count(), 10u);
  EXPECT_EQ(titles(first.last.blogs).front(), "日志13");
  // The request is copied now, because back() will be a different one after the next load. ReqType
  // is 1 for the first page and 0 for older ones.
  const auto asked = space->received().back();
  EXPECT_EQ(asked.value("ReqType", ""), "1");
  const long long lastTime = std::atoll(asked.value("lastTime", "0").c_str());
  // The window runs from one second before the call to one minute after it. A time given in
  // seconds would be about a thousand times too small and fail the lower bound.
  EXPECT_GE(lastTime, before - 1000);
  EXPECT_LE(lastTime, before + 60000);

  Reports more;
  manager().loadBlogs(other, false, more.completion());
  ASSERT_TRUE(reported(more));
  // The first page holds entries 13 down to 4. The oldest of them, entry 4, was added with i = 3
  // and so published at base + 3000 ms, and the next page asks for what lies before that time.
  EXPECT_EQ(space->received().back().value("lastTime", ""), std::to_string(1700000000000LL + 3000));
  EXPECT_EQ(space->received().back().value("ReqType", ""), "0");
  // Three entries are less than a page, yet more is still reported as possible. Only the empty
  // page that follows turns it off.
  EXPECT_TRUE(more.last.hasMore);
  EXPECT_EQ(titles(more.last.blogs).size(), 13u);
  EXPECT_EQ(titles(more.last.blogs).back(), "日志1");

  // An empty page: nothing appended, no more pages.
  Reports end;
  manager().loadBlogs(other, false, end.completion());
  ASSERT_TRUE(reported(end));
  EXPECT_FALSE(end.last.hasMore);
  EXPECT_EQ(end.last.blogs->count(), 13u);

  // The list is cached per owner: another owner's list is not this one.
  EXPECT_EQ(manager().blogs(me), nullptr);
}

TEST_F(SpaceManagerTest, ARefreshOfAnEmptyBlogEmptiesTheListAndSaysNoMore) {
  Reports reports;
  manager().loadBlogs(other, true, reports.completion());
  ASSERT_TRUE(reported(reports));
  ASSERT_TRUE(reports.last.ok);
  EXPECT_FALSE(reports.last.hasMore);
  // An empty blog is a success: the report carries a list with no entries, which callers can tell
  // from the null of a list that was never loaded.
  ASSERT_NE(reports.last.blogs, nullptr);
  EXPECT_EQ(reports.last.blogs->count(), 0u);
}

TEST_F(SpaceManagerTest, AlbumsAndPhotosComeFromTheirCallsAndFailuresCarryTheServersText) {
  rt::Json photos = rt::Json::array();
  for (int i = 0; i < 4; ++i) photos.push_back({{"photoUrl", "http://p/" + std::to_string(i) + ".png"}, {"photoId", i}});
  // The album is stored without a photo count or a cover. The 4 and the address of photo 0
  // expected below have to be worked out from the photos stored with it.
  space->putAlbum(other, {{"albumId", 5}, {"albumName", "校园"}}, photos);

  Reports albums;
  manager().loadAlbums(other, albums.completion());
  ASSERT_TRUE(reported(albums));
  ASSERT_TRUE(albums.last.ok) << albums.last.error;
  ASSERT_EQ(albums.last.albums->count(), 1u);
  auto album = albums.last.albums->objectAtIndexAs<SVPohtoList>(0);
  EXPECT_EQ(rt::intValue(*album->photoCount), 4);
  EXPECT_EQ(rt::stringValue(*album->coverUrl), "http://p/0.png");

  Reports shown;
  // The album id is passed as text here, although the album was stored with the number 5.
  manager().loadPhotos(other, "5", shown.completion());
  ASSERT_TRUE(reported(shown));
  ASSERT_TRUE(shown.last.ok);
  EXPECT_EQ(shown.last.photos->count(), 4u);
  EXPECT_EQ(rt::stringValue(*shown.last.photos->albumName), "校园");

  Reports missing;
  manager().loadPhotos(other, "99", missing.completion());
  ASSERT_TRUE(reported(missing));
  EXPECT_EQ(missing.count, 1);
  EXPECT_FALSE(missing.last.ok);
  // The error must be the server's own words for an unknown album, not a general message put in by
  // the client.
  EXPECT_EQ(missing.last.error, "no such album");
}

TEST_F(SpaceManagerTest, PublishingOnABoardAnnouncesItAndTheNextFirstPageHoldsIt) {
  int announced = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, me::SpaceManager::kRoomCountChanged, nullptr,
                                                      [&announced](const rt::Notification&) { ++announced; });
  Reports published;
  manager().publishBoardMessage(other, "老师好", published.completion());
  ASSERT_TRUE(reported(published));
  EXPECT_TRUE(published.last.ok);
  EXPECT_EQ(announced, 1);
  // The server's clock may run ahead of the device's (or a message fall in
  // the millisecond the first page is asked in): a first page still holds it.
  const auto serverAhead = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count() + 60000;
  // This message is dated a minute ahead, so it is the newer of the two and expected at index 0.
  // The one just published follows at index 1 and bears the name of the signed-in pupil.
  space->addBoardMessage(other, {{"userName", "小红"}, {"content", "晚上好"}, {"publishTime", serverAhead}});

  Reports board;
  manager().loadBoard(other, true, board.completion());
  ASSERT_TRUE(reported(board));
  ASSERT_TRUE(board.last.ok);
  ASSERT_EQ(board.last.messages->count(), 2u);
  EXPECT_EQ(rt::stringValue(*board.last.messages->objectAtIndexAs<SVModelMessage>(0)->content), "晚上好");
  auto message = board.last.messages->objectAtIndexAs<SVModelMessage>(1);
  EXPECT_EQ(rt::stringValue(*message->content), "老师好");
  EXPECT_EQ(rt::stringValue(*message->userName), pupil.realName);
  EXPECT_EQ(manager().boardMessages(me), nullptr);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// A call's report comes although nobody but the manager holds the call; the
// manager's end drops the reports still due.
TEST_F(SpaceManagerTest, CallsLiveUntilTheirReplyAndTheSessionsEndDropsTheirReports) {
  // The undisturbed call comes first. It shows that a report does arrive when the session goes on,
  // so the zero at the end is due to the session's end.
  Reports kept;
  manager().loadAlbums(other, kept.completion());
  ASSERT_TRUE(reported(kept));
  EXPECT_EQ(kept.count, 1);

  server->faults().inject(backend::HttpFault::Delay, "/v2/albums", 1, std::chrono::seconds(2));
  Reports dropped;
  manager().loadAlbums(other, dropped.completion());
  // The session may end only after the delayed request has reached the server. Ended earlier, the
  // test might never have a reply under way.
  ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() > 0; }));
  UserSession::endCurrent();
  server->faults().clear();
  // Waiting until no request is in flight, and then draining, gives a late reply every chance to
  // report. Without this the count would be 0 simply because nothing had come back yet.
  ASSERT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(dropped.count, 0);
}

}  // namespace
