/*
 * Checks the dots, avatars and notice count that the discover screen puts on its rows. The fixture
 * answers the poller's two calls with replies a test can set and records each count the poller
 * announces, so a test can poll, tap a row and compare the announcements with what the rows show.
 * Stored notices reach the screen by a separate way, without a poll.
 */
#include "friendzone/screens/SVFDFindViewController.h"

#include <gtest/gtest.h>

#include <mutex>

#include "foundation/session/UserSession.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/poll/SVFDNewMessage.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

class SVFDFindViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerFriendZoneScreens();
    // The screens the rows open talk to these; the poller's two calls are the test's.
    backend::FriendZoneRoutes::install(*server);
    backend::ClassCircleRoutes::install(*server);
    server->addApiRoute("GET", "/friendscircle/querynewmsg", [this](backend::ApiCall&) {
      std::lock_guard lock(mutex);
      return backend::ApiReply::ok(fzReply);
    });
    server->addApiRoute("POST", "/v2/t/new", [this](backend::ApiCall&) {
      std::lock_guard lock(mutex);
      return backend::ApiReply::ok(czReply);
    });
    // Each announcement carries the number of new items as its user info, so the last entry is the
    // latest total and the size tells how many announcements came.
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVFDNewMessage::kNewItemsNotification, nullptr,
        [this](const rt::Notification& note) { announced.push_back(rt::intValue(note.userInfo)); });
  }
  void TearDown() override {
    // The observer writes into this fixture, so it goes before the rest is taken down.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }
  // The poller asks both servers; waits for both announcements.
  void poll() {
    // Counted from what has already arrived, so earlier announcements do not end the wait too
    // soon. A timeout leaves this helper only, which is why the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE.
    const std::size_t wanted = announced.size() + 2;
    SVFDNewMessage::getInstance()->check();
    ASSERT_TRUE(pumpUntil([&] { return announced.size() >= wanted; }));
    rt::RunLoop::main().drain();
  }
  // Being visible is not enough: the view has to sit in this very row's content view, so a dot put
  // on the wrong row fails.
  static bool shows(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::TableViewCell>& cell) {
    return view && !view->isHidden() && view->superview() == cell->contentView();
  }
  std::shared_ptr<ui::TableViewCell> row(SVFDFindViewController& find, int section, int index) {
    return find.fdTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, section));
  }

  // Both route handlers hold it while they read their reply. The test that sets the replies does
  // so before it shows the screen or polls.
  std::mutex mutex;
  // Left as they are, both calls succeed with an empty object.
  rt::Json fzReply = rt::Json::object();
  rt::Json czReply = rt::Json::object();
  std::vector<long long> announced;
};

// New posts in both show a dot and an avatar on their rows; opening the
// friend zone takes its dot away at once and announces what is left.
TEST_F(SVFDFindViewControllerTest, RowsShowTheDotsAndAvatarsOfNewPostsAndOpeningARowClearsItsCount) {
  // The friend zone's count comes as a string, and its poster is the signed-in user. The class
  // circle's reply names a poster with an empty avatar, for the placeholder check below.
  fzReply = {{"existNewMsg", "3"}, {"userID", std::stoll(UserSession::currentUserId().value_or("0"))}};
  czReply = {{"createDate", "1700000000000"}, {"uid", 7}, {"avatar", ""}};
  auto find = show(ui::ViewController::make<SVFDFindViewController>());
  find->fdTableView()->layoutIfNeeded();
  auto friendZone = row(*find, 0, 0);
  auto classCircle = row(*find, 1, 0);
  ASSERT_TRUE(friendZone && classCircle);
  // Nothing was polled yet, so the dot and avatar have to start hidden.
  EXPECT_TRUE(find->fzCircle()->isHidden());
  EXPECT_TRUE(find->fzlastUserIcon()->isHidden());

  ASSERT_NO_FATAL_FAILURE(poll());
  EXPECT_TRUE(shows(find->fzCircle(), friendZone));
  EXPECT_TRUE(shows(find->fzlastUserIcon(), friendZone));
  EXPECT_TRUE(shows(find->czCircle(), classCircle));
  EXPECT_TRUE(shows(find->czlastUserIcon(), classCircle));
  ASSERT_TRUE(find->czlastUserIcon()->image());
  EXPECT_EQ(find->czlastUserIcon()->image()->name(), "svfz_icon_header") << "a poster without avatar keeps the placeholder";
  // An 8-point dot placed at (285, 2) has its centre at (289, 6).
  EXPECT_EQ(find->fzCircle()->frame(), ui::RectMake(285, 2, 8, 8)) << "centred on the avatar's top-right corner";

  ASSERT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  // Checked right after the tap, with no pumping in between: the count is cleared as part of the
  // tap. The friend zone's 3 are gone and the class circle still adds 1.
  EXPECT_EQ(SVFDNewMessage::getInstance()->fzNewMsg(), 0);
  EXPECT_EQ(announced.back(), 1) << "the class circle's new post is still counted";
  EXPECT_TRUE(find->fzCircle()->isHidden());
  EXPECT_TRUE(find->fzlastUserIcon()->isHidden());
  EXPECT_FALSE(find->czCircle()->isHidden());
  // The tap has opened another screen, so the test goes back before it taps the next row.
  navigation->popToViewController(find, false);
  rt::RunLoop::main().drain();

  // Hot topics leave the dots as they are; the class circle clears its own.
  ASSERT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 1)));
  navigation->popToViewController(find, false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(find->czCircle()->isHidden());
  // Row 0 of section 1 is the class circle; the hot topics tapped before are row 1 of the same
  // section. Its 1 was all that was left, so the announced total drops to 0.
  ASSERT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 1)));
  EXPECT_EQ(announced.back(), 0);
  EXPECT_TRUE(find->czCircle()->isHidden());
  EXPECT_TRUE(find->czlastUserIcon()->isHidden());
}

// Notices stored before the screen was made show when it appears.
TEST_F(SVFDFindViewControllerTest, NoticesStoredBeforeTheScreenShowWhenItAppears) {
  // A comment and a praise on the same post: they count as two notices, though they share their
  // parent.
  const std::string notice = R"([{"messageID":"n1","parentID":"p1","userID":7,"type":2,"content":"好","time":1},
                                  {"messageID":"n2","parentID":"p1","userID":8,"type":3,"time":2}])";
  // Received before any screen exists to observe it, so the count shown later has to come from
  // what is stored and not from a notification.
  SVFDNewMsgNotify::getInstance()->receivedNotify(notice);
  rt::RunLoop::main().drain();
  auto find = show(ui::ViewController::make<SVFDFindViewController>());
  EXPECT_FALSE(find->labNewComment()->isHidden());
  EXPECT_EQ(find->labNewComment()->text(), "2");
}

}  // namespace
