/*
 * Pins down two things about a row in the chat list: how it words a message's time, and which
 * picture it shows for its session. The time tests freeze the shared clock and set the default
 * time zone, so each expected text can be worked out by hand. The picture tests give a cell a
 * session row, let the run loop deliver downloads from a test picture server, and then look at two
 * views: the head view with a named image, and an avatar view laid inside it when the row's
 * address is to be loaded. Clock, zone, environment and icon loader outlive a single test, so they
 * are put back or cleared at the end.
 */
#include "chat/screens/list/TableMenuCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "chat/media/SVChatHelper.h"
#include "chat/store/SessionHistory.h"
#include "common/photo/SVFZIconLoader.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/views/ImageView.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

// The wording follows calendar days, not elapsed hours. With now at 15 November 02:00 UTC, 23
// hours earlier is 14 November 03:00 and reads as yesterday, 40 hours earlier is 13 November 10:00
// and reads as the day before, and 80 hours earlier is 11 November, shown as month and day.
TEST(TableMenuCellDate, TodayYesterdayTheDayBeforeAndOlder) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  // The expected hours are UTC hours, so the zone must be fixed before getDate runs; in another
  // zone both the clock time and the day boundaries would shift.
  rt::TimeZone::setDefault(rt::TimeZone::utc());
  const double nov15 = 1700013600;  // 2023-11-15 02:00 UTC
  const double dec01 = 1701417600;  // 2023-12-01 08:00 UTC
  const double jan01 = 1704070800;  // 2024-01-01 01:00 UTC
  struct Step {
    double now;
    double time;
    const char* shown;
  };
  const Step steps[] = {
      {nov15, nov15 - 3600, "01:00"},
      {nov15, nov15 - 23 * 3600, "昨天"},  // 23 hours ago, the previous calendar day
      {nov15, nov15 - 40 * 3600, "前天"},
      {nov15, nov15 - 80 * 3600, "11-11"},
      {nov15, (nov15 - 3600) * 1000, "01:00"},  // milliseconds
      // Across a month's and a year's end the calendar days still count.
      {dec01, dec01 - 20 * 3600, "昨天"},
      {dec01, dec01 - 40 * 3600, "前天"},
      {jan01, jan01 - 10 * 3600, "昨天"},
  };
  for (const auto& s : steps) {
    // The wall time takes whole seconds, hence the cast from double. It has to be set before
    // getDate, which measures the message's day against it.
    clock.setWallTime(rt::Clock::WallTime(std::chrono::seconds(static_cast<long long>(s.now))));
    // The same moment given as 1700010000 seconds or as 1700010000000 milliseconds must read
    // 01:00, so getDate has to tell the two units apart by itself.
    EXPECT_EQ(TableMenuCell::getDate(s.time), s.shown) << s.time;
  }
  clock.setManual(false);
}

// The recent list and the conversation show a message's time alike, in the
// device zone, whatever zone the process itself was started in.
TEST(TableMenuCellDate, TheListAndTheConversationShowAMessagesTimeAlike) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  // The value is copied into a string because setenv may invalidate the pointer getenv returned.
  // Afterwards the pointer serves just to tell whether TZ was set at all, which decides between
  // restoring and unsetting it.
  const char* processZone = std::getenv("TZ");
  const std::string keptZone = processZone ? processZone : "";
  ::setenv("TZ", "Asia/Kolkata", 1);
  ::tzset();
  const double nov15 = 1700013600;  // 2023-11-15 02:00 UTC
  clock.setWallTime(rt::Clock::WallTime(std::chrono::seconds(static_cast<long long>(nov15))));
  // The message is from 01:00 UTC: 09:00 in Shanghai, 20:00 of the previous evening in New York.
  // The frozen now is one hour later in each zone and on the same local day, so each case shows a
  // time and not a day word. Kolkata, the process zone, would give 06:30, which matches none of
  // them.
  const std::pair<const char*, const char*> zones[] = {
      {"Asia/Shanghai", "09:00"}, {"America/New_York", "20:00"}, {"UTC", "01:00"}};
  for (const auto& [zone, shown] : zones) {
    ASSERT_TRUE(rt::TimeZone::setDefault(zone).ok());
    EXPECT_EQ(TableMenuCell::getDate(nov15 - 3600), shown) << zone;
    EXPECT_EQ(SVChatHelper::getChatDate(nov15 - 3600), shown) << zone;
  }
  if (processZone) {
    ::setenv("TZ", keptZone.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  clock.setManual(false);
}

}  // namespace

namespace {

// Serves pictures from the fixture's own server and builds rows and cells for it. Tests set a row
// with setSessionModel and then pump the run loop, since downloads finish there.
class TableMenuCellAvatarTest : public photo_test::PictureTest {
 protected:
  void TearDown() override {
    // The loader is a singleton, so it is cleared before the base class takes the fixture down;
    // otherwise one test's loads or pictures could carry over into the next.
    SVFZIconLoader::getInstance()->clear();
    PictureTest::TearDown();
  }
  static std::shared_ptr<SessionHistory> row(int32_t userId, int kind, const std::string& avatar) {
    auto session = std::make_shared<SessionHistory>();
    session->userId = userId;
    session->sessionType = kind;
    session->userName = "王老师";
    session->avatar = avatar;
    return session;
  }
  std::shared_ptr<TableMenuCell> cell(bool subscription = false) {
    auto made = ui::TableViewCell::make<TableMenuCell>(ui::TableViewCellStyle::Default, "cell");
    // The flag must be set before setSessionModel, because the same kind 7 row shows a folder
    // image in the main list and its own avatar in the subscription list.
    made->isSubscriptionCell = subscription;
    return made;
  }
  // Compares encoded PNG bytes rather than image pointers, so a separately loaded copy of the same
  // named image still matches. A view without an image gives false.
  static bool showsNamed(const ui::ImageView& view, const char* name) {
    auto expected = ui::Image::named(name);
    return view.image() && view.image()->pngData().value() == expected->pngData().value();
  }
  static bool idle() { return SVFZIconLoader::getInstance()->downloadCount() == 0; }
};

TEST_F(TableMenuCellAvatarTest, AnAddressShowsThePlaceholderThenThePicture) {
  const std::string red = pictures->putPicture("red.png", photo_test::colouredPng(ui::Color::red()));
  struct Case {
    const char* what;
    bool subscriptionList;
    int kind;
  };
  const Case cases[] = {{"a friend in the main list", false, 0},
                        {"a subscription account in the sub-list", true, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto shown = cell(c.subscriptionList);
    // The placeholder is checked straight after this call, before the run loop has turned, so it
    // must be set synchronously. The downloaded picture goes into a separate avatar view inside
    // the head view, whose own image is not what changes.
    shown->setSessionModel(row(1234, c.kind, red));
    EXPECT_TRUE(showsNamed(*shown->headImageView(), "svfz_icon_header"));
    ASSERT_TRUE(shown->avatarImageView());
    EXPECT_EQ(shown->avatarImageView()->superview(), shown->headImageView());
    ASSERT_TRUE(pumpUntil([&] { return shown->avatarImageView()->image() != nullptr; }));
    EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*shown->avatarImageView()->image())));
    EXPECT_EQ(shown->avatarImageView()->frame(), shown->headImageView()->bounds());
  }
}

TEST_F(TableMenuCellAvatarTest, FixedImagesLoadNothing) {
  const std::string red = pictures->putPicture("red.png", photo_test::colouredPng(ui::Color::red()));
  struct Case {
    const char* what;
    bool subscriptionList;
    int32_t userId;
    int kind;
    const char* image;
  };
  // Each row carries a loadable address, so the fixed image has to win over it. The teacher row
  // differs from a friend's by its id alone: kind 0 with id 1234 loads its avatar, kind 0 with id
  // 70000001 does not.
  const Case cases[] = {
      {"a teacher", false, 70000001, 0, "SVURContactListTeacher"},
      {"a group", false, 1234, 1, "SVURContactListGroup_chat@2x"},
      {"the subscription folder", false, 1234, 7, "SVKPPubsub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto shown = cell(c.subscriptionList);
    shown->setSessionModel(row(c.userId, c.kind, red));
    EXPECT_TRUE(showsNamed(*shown->headImageView(), c.image));
    EXPECT_FALSE(shown->avatarImageView());
    EXPECT_TRUE(shown->headImageView()->subviews().empty());
  }
  // Work already queued on the main loop gets its turn first, so a request started late would show
  // in the server's log.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(server->log().entriesFor("/pictures/red.png").empty());
}

TEST_F(TableMenuCellAvatarTest, AReusedCellShowsOnlyItsOwnRowsPicture) {
  // The delay keeps the first row's picture on its way while the cell is given the second row.
  server->faults().inject(backend::HttpFault::Delay, "/pictures/a.png");
  const std::string a = pictures->putPicture("a.png", photo_test::colouredPng(ui::Color::red()));
  const std::string b = pictures->putPicture("b.png", photo_test::colouredPng(ui::Color::blue()));
  auto shown = cell();
  shown->setSessionModel(row(1, 0, a));
  // Held so that the first avatar view can still be examined after the cell drops it: reuse must
  // take it out of the head view, not just leave it covered by the new one.
  auto first = shown->avatarImageView();
  shown->setSessionModel(row(2, 0, b));
  ASSERT_TRUE(pumpUntil([&] { return shown->avatarImageView()->image() != nullptr; }));
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*shown->avatarImageView()->image())));
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(shown->headImageView()->subviews().size(), 1u);

  // Reused again for a group while the first row's picture is still on its way.
  shown->setSessionModel(row(3, 0, a));
  shown->setSessionModel(row(4, 1, ""));
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  // With the downloads finished, completions still queued are run too, so a late picture gets its
  // chance to appear on the group row before the checks.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(showsNamed(*shown->headImageView(), "SVURContactListGroup_chat@2x"));
  EXPECT_TRUE(shown->headImageView()->subviews().empty());
  EXPECT_FALSE(shown->avatarImageView());
}

TEST_F(TableMenuCellAvatarTest, AnAddressThatDoesNotLoadLeavesThePlaceholder) {
  auto shown = cell();
  // Adding a suffix to a stored picture's address gives one under which nothing was stored. The
  // avatar view is still created, but it stays without an image and the placeholder beneath
  // remains visible.
  shown->setSessionModel(row(1234, 0, pictures->putPicture("x.png", "") + ".missing"));
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(showsNamed(*shown->headImageView(), "svfz_icon_header"));
  ASSERT_TRUE(shown->avatarImageView());
  EXPECT_EQ(shown->avatarImageView()->image(), nullptr);
}

}  // namespace
