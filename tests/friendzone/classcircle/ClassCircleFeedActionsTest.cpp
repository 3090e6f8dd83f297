// The class circle's feed acts on a post through its cell's buttons: a
// forward opens the composer on the source post and counts only once the
// server took it; a delete asks first and removes the row only on success.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/ClassCircleInputs.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVCZMainViewController.h"
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

// Drives the real feed screen through its cells' buttons. A test fills the server first, then
// opens the feed, since openFeed() waits for the first load and later posts would not be in the
// list.
class ClassCircleFeedActionsTest : public classcircle_test::ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
  }
  std::shared_ptr<SVCZMainViewController> openFeed() {
    auto feed = std::dynamic_pointer_cast<SVCZMainViewController>(
        ui::makeScreen(ClassCircleInputs::kScreen, [](ClassCircleInputs& in) { in.type = "class"; }));
    // EXPECT with a null return stands in for ASSERT, which GoogleTest allows only in functions
    // returning void. Callers must check the result.
    EXPECT_TRUE(feed);
    if (!feed) return nullptr;
    show(feed);
    EXPECT_TRUE(settle(*feed));
    return feed;
  }
  // Waits for both the table's loading state and the last request, then drains the loop so that
  // work queued by the reply has run too. Returns false on a timeout.
  bool settle(SVCZMainViewController& feed) {
    const bool done =
        pumpUntil([&] { return !feed.table()->reloading() && net::HttpRequest::inFlightCount() == 0; });
    rt::RunLoop::main().drain();
    return done;
  }
  std::shared_ptr<SVCZMainCell> cellAt(SVCZMainViewController& feed, int row) {
    // The posts are in section 1, where a row number equals the post's index in the list.
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    // Scrolling and laying out come first, so that the row is on screen and has a cell when it is
    // asked for.
    feed.table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    feed.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVCZMainCell>(feed.table()->cellForRowAtIndexPath(path));
  }
  // Gives the first match or -1, so texts must be unique within a test.
  static int rowWithText(SVCZMainViewController& feed, const std::string& text) {
    for (std::size_t i = 0; i < feed.list()->count(); ++i)
      if (feed.list()->postAt(i)->text() == text) return static_cast<int>(i);
    return -1;
  }
  // Looks only at direct subviews of the screen's view and returns the notes in subview order,
  // which is why tests can compare the whole list.
  static std::vector<std::string> notes(ui::ViewController& screen) {
    std::vector<std::string> texts;
    for (const auto& view : screen.view()->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }
  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test as well.
  void tap(const std::shared_ptr<ui::Button>& button) {
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    rt::RunLoop::main().drain();
  }
  // Answers only the topmost alert, and only if its message matches, so an unexpected alert is
  // left standing and the caller's check fails.
  static bool answerAlert(const std::string& message, const std::string& button) {
    auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty() || alerts.back()->message() != message) return false;
    return alerts.back()->tapButtonWithTitle(button);
  }
};

TEST_F(ClassCircleFeedActionsTest, AForwardOfAForwardOpensTheComposerOnTheSourceAndCountsOnlyOnTheServersSuccess) {
  const rt::Json source = classmatePost("运动会", 1700000000000);
  // The server now holds a source and a forward of it; the test taps the button on the forward.
  routes->addForward(classmate.userId, classmate.realName, rt::longLongValue(source["Id"]), "转一下");
  auto feed = openFeed();
  ASSERT_TRUE(feed);
  const int sourceRow = rowWithText(*feed, "运动会");
  const int forwardRow = rowWithText(*feed, "转一下");
  ASSERT_GE(sourceRow, 0);
  ASSERT_GE(forwardRow, 0);
  // Keeps the feed's own model of the source, so the later checks see whether that very object is
  // counted up.
  auto sourcePost = feed->list()->postAt(static_cast<std::size_t>(sourceRow));
  const int before = sourcePost->forwardCount();

  auto cell = cellAt(*feed, forwardRow);
  ASSERT_TRUE(cell);
  ASSERT_NO_FATAL_FAILURE(tap(cell->btnForward()));
  auto composer = std::dynamic_pointer_cast<SVCZSendMsgViewController>(topScreen());
  ASSERT_TRUE(composer) << "the forward button opens the class-circle composer";
  ASSERT_TRUE(composer->ClassCircleComposerInputs::forwardModel);
  // Had the composer been given the tapped row, this would be the forward's id.
  EXPECT_EQ(composer->ClassCircleComposerInputs::forwardModel->postId(), sourcePost->postId()) << "a forward is forwarded from its source";
  EXPECT_EQ(composer->btnSelect(), nullptr) << "no friend-zone copy of a forward";
  EXPECT_EQ(sourcePost->forwardCount(), before) << "nothing is counted before it is published";

  // The fault covers only the forward route. The composer stays open after the failure, so the
  // second tap sends the same forward again.
  server->faults().inject(backend::HttpFault::Status500, "/v2/t/re_add");
  touch->tapView(composer->btnSend());
  ASSERT_TRUE(pumpUntil([&] { return !composer->isSending(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(notes(*composer), std::vector<std::string>{"班级圈发送失败"});
  EXPECT_EQ(sourcePost->forwardCount(), before) << "a failed forward counts nothing";

  server->faults().clear();
  touch->tapView(composer->btnSend());
  ASSERT_TRUE(pumpUntil([&] { return composer->successAlert() != nullptr; }));
  EXPECT_EQ(sourcePost->forwardCount(), before + 1);
  // The list is newest first, so the source, now the oldest of three posts, is at the back.
  EXPECT_EQ(rt::intValue(routes->posts(me()).back()["Count"]), before + 1) << "the server counted it too";
}

TEST_F(ClassCircleFeedActionsTest, DeletingAnOwnPostAsksFirstAndRemovesTheRowOnlyWhenTheServerDid) {
  // Five seconds newer than the classmate's post, so it sorts above it. The last check relies on
  // the classmate's post being what remains at index 0.
  routes->addPost(me(), "我", "我的作业", {{"createDate", "1700000005000"}});
  classmatePost("别人的", 1700000000000);
  auto feed = openFeed();
  ASSERT_TRUE(feed);
  ASSERT_EQ(feed->table()->numberOfRowsInSection(1), 2);
  const int own = rowWithText(*feed, "我的作业");
  ASSERT_GE(own, 0);

  struct Step {
    const char* name;
    std::string button;
    bool fault;
    int rowsAfter;
    std::vector<std::string> notes;
  };
  // The steps run on one feed and build on each other. The note from the refused delete is still
  // on the screen in the last step, so "删除失败" is expected there although that delete succeeds.
  const std::vector<Step> steps = {
      {"cancelled", "取消", false, 2, {}},
      {"refused by the server", "确定", true, 2, {"删除失败"}},
      {"done", "确定", false, 1, {"删除失败"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.fault) server->faults().inject(backend::HttpFault::Status500, "/v2/t/del");
    // Fetched anew for each step, because the table may have replaced its cells since the last
    // one.
    auto cell = cellAt(*feed, own);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->btnDel()->isHidden());
    // Log and notes grow over the steps, so both are counted before the tap and compared with that
    // start.
    const std::size_t asked = server->log().entriesFor("/v2/t/del").size();
    const std::size_t shown = notes(*feed).size();
    ASSERT_NO_FATAL_FAILURE(tap(cell->btnDel()));
    ASSERT_TRUE(answerAlert("是否删除这条消息", step.button));
    rt::RunLoop::main().drain();
    // "确定" ends in a removed row or a note.
    if (step.button == "确定") {
      // Both earlier steps leave two rows, so a count other than 2 means the row went; a refusal
      // shows as one more note.
      ASSERT_TRUE(pumpUntil([&] {
        return feed->table()->numberOfRowsInSection(1) != 2 || notes(*feed).size() != shown;
      }));
    }
    // Cancelling must not reach the server at all, while a confirmed delete sends one request even
    // when it is refused.
    EXPECT_EQ(server->log().entriesFor("/v2/t/del").size(), asked + (step.button == "确定" ? 1 : 0));
    EXPECT_EQ(feed->table()->numberOfRowsInSection(1), step.rowsAfter);
    EXPECT_EQ(notes(*feed), step.notes);
    server->faults().clear();
  }
  EXPECT_EQ(feed->list()->postAt(0)->text(), "别人的");
  EXPECT_EQ(routes->posts(me()).size(), 1u);
}

}  // namespace
