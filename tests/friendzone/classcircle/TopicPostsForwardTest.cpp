// A topic's posts forward the post itself, a forward included (the feed
// forwards a forward's source instead), and change no count on the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"

namespace {

// Forwards a post from a topic's page and follows it from the cell's button through the composer
// to the server. The page lists a classmate's post and a forward of it, both marked with the
// topic; the test finds the forward by its text, presses its button and sends from the composer
// that opens. The id is checked twice, in the composer's input and in the stored post. The screens
// must be registered before the button is pressed, since the composer is opened from there.
class TopicPostsForwardTest : public classcircle_test::ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
  }
  std::shared_ptr<SVCZMainCell> cellAt(SVHTItemViewController& posts, int row) {
    const auto path = ui::IndexPath::indexPathForRow(row, 0);
    posts.table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    posts.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVCZMainCell>(posts.table()->cellForRowAtIndexPath(path));
  }
  // Finds the post's place by its exact text, so the test doesn't rely on the order of the list;
  // -1 means it isn't there.
  static int rowWithText(SVHTItemViewController& posts, const std::string& text) {
    for (std::size_t i = 0; i < posts.list()->count(); ++i)
      if (posts.list()->postAt(i)->text() == text) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(TopicPostsForwardTest, AForwardIsForwardedItselfAndThePageCountsNothing) {
  routes->addTopic("春游");
  const rt::Json source = classmatePost("#春游# 运动会", 1700000000000);
  // The forward's own text carries the topic's marks as well, so the page lists it beside its
  // source.
  const rt::Json forward =
      routes->addForward(classmate.userId, classmate.realName, rt::longLongValue(source["Id"]), "#春游# 转一下");
  ASSERT_FALSE(forward.is_null());
  const long long forwardId = rt::longLongValue(forward["Id"]);

  auto posts = ui::ViewController::make<SVHTItemViewController>();
  posts->setTname("春游");
  show(posts);
  // The list is waited for too, because a table that has not begun to load also reports that it
  // isn't reloading.
  ASSERT_TRUE(pumpUntil([&] { return !posts->table()->reloading() && posts->list(); }));
  rt::RunLoop::main().drain();
  const int row = rowWithText(*posts, "#春游# 转一下");
  ASSERT_GE(row, 0);
  // Kept as the page's own model object, so a count changed in place after sending would show up
  // in the last check.
  auto shownForward = posts->list()->postAt(static_cast<std::size_t>(row));
  ASSERT_TRUE(shownForward->isForward());
  const long long countBefore = shownForward->forwardCount();

  auto cell = cellAt(*posts, row);
  ASSERT_TRUE(cell);
  cell->btnForward()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  rt::RunLoop::main().drain();
  auto composer = std::dynamic_pointer_cast<SVCZSendMsgViewController>(topScreen());
  ASSERT_TRUE(composer) << "the forward button opens the class-circle composer";
  ASSERT_TRUE(composer->ClassCircleComposerInputs::forwardModel);
  EXPECT_EQ(composer->ClassCircleComposerInputs::forwardModel->postId(), forwardId)
      << "a topic's post is forwarded itself, not its source";
  EXPECT_EQ(composer->btnSelect(), nullptr) << "no friend-zone copy of a forward";

  touch->tapView(composer->btnSend());
  // The success alert marks the end of sending; before it, the new post may not be on the server
  // yet.
  ASSERT_TRUE(pumpUntil([&] { return composer->successAlert() != nullptr; }));
  const rt::Json published = routes->posts(me()).front();
  EXPECT_EQ(published["origintid"], std::to_string(forwardId)) << "the server got the forward's own id";
  EXPECT_EQ(shownForward->forwardCount(), countBefore) << "the topic's page changes no count";
}

}  // namespace
