/*
 * Checks the page that shows one received or sent broadcast: its texts, its picture, its layout
 * and who may see the receivers. Each test builds a message with a chosen sender and number of
 * sub-messages, hands it to the screen and shows it, then reads the views. The sender's id
 * compared with the logged-in user decides whether the receiver line appears, and the page fills
 * its body when there is exactly one sub-message.
 */
#include "chat/screens/broadcast/SVCHBroadcastViewController.h"

#include <gtest/gtest.h>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/CurrentUser.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Screen.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVCHBroadcastViewControllerTest : public screen_test::ScreenTest {
 protected:
  // The sub-message vector is always created, so a count of 0 means an empty list and not an
  // absent one. The receiver string has names before the double bar and numbers after it; the page
  // shows just the names.
  std::shared_ptr<MessageData> broadcast(int32_t from, int subMessages, const std::string& photo) {
    auto m = std::make_shared<MessageData>();
    m->userId = from;
    m->userName = "张老师";
    m->creatTime = 1700000000;
    m->receiveName = "小明 小红||12 34";
    m->subMessage.emplace();
    for (int i = 0; i < subMessages; ++i) {
      auto sub = std::make_shared<SVMediaMessage>();
      sub->title = "运动会";
      sub->content = "周五下午举行";
      sub->photoUrl = photo;
      m->subMessage->push_back(sub);
    }
    return m;
  }
  std::shared_ptr<SVCHBroadcastViewController> open(const std::shared_ptr<MessageData>& message) {
    auto screen = ui::ViewController::make<SVCHBroadcastViewController>();
    // The message has to be in place before show(), as nothing hands it to the page afterwards.
    screen->message = message;
    return show(screen);
  }
  // The user id is kept as text while messages carry a number. Without a logged-in user this gives
  // 0. Tests use me() + 1 for a sender who is somebody else.
  int32_t me() { return std::stoi(CurrentUser::currentUserId().value_or("0")); }
};

TEST_F(SVCHBroadcastViewControllerTest, TheSenderSeesTitleTimePictureBodyAndReceivers) {
  auto screen = open(broadcast(me(), 1, "mediaCache/1--x_bigImage"));
  EXPECT_EQ(screen->navigationItem()->title(), "张老师");
  EXPECT_EQ(screen->contentTitle()->text(), "运动会");
  // The expected text comes from the same helper with the message's fixed creation time, so the
  // check does not depend on the zone the test runs in.
  EXPECT_EQ(screen->sendUserName()->text(), SVCommonServe::getTimeStringWith(1700000000, "yyyy.MM.dd HH:mm"))
      << "the message's own time";
  EXPECT_EQ(screen->content()->text(), "周五下午举行");
  EXPECT_FALSE(screen->receiveLabel()->isHidden());
  EXPECT_EQ(screen->receiveLabel()->text(), "接收者: 小明 小红");
  ASSERT_TRUE(screen->contentImageView()->superview());
  // Stacked 10 apart, each at the width of the screen less 20.
  const double W = ui::Screen::mainScreen().bounds().size.width - 20;
  const std::shared_ptr<ui::View> parts[] = {screen->contentTitle(), screen->sendUserName(), screen->contentImageView(),
                                             screen->content(), screen->receiveLabel()};
  // Starts at 1 because each part is measured against the one above it: a part ending at y 100
  // must be followed by one starting at 110. The scroll view's content then ends 10 below the last
  // part.
  for (std::size_t i = 1; i < std::size(parts); ++i) {
    const ui::Rect above = parts[i - 1]->frame();
    EXPECT_EQ(parts[i]->frame().origin.y, above.origin.y + above.size.height + 10) << i;
  }
  EXPECT_EQ(screen->contentTitle()->frame().size.width, W);
  const ui::Rect last = screen->receiveLabel()->frame();
  EXPECT_EQ(screen->backgroundScrollView()->contentSize().height, last.origin.y + last.size.height + 10);
}

TEST_F(SVCHBroadcastViewControllerTest, WithoutPictureTheBodyFollowsTheTimeAndOthersSeeNoReceivers) {
  auto screen = open(broadcast(me() + 1, 1, ""));
  // The picture view exists even without a photo but is left out of the page, so the body closes
  // the gap and starts 10 below the time.
  EXPECT_FALSE(screen->contentImageView()->superview());
  const ui::Rect time = screen->sendUserName()->frame();
  EXPECT_EQ(screen->content()->frame().origin.y, time.origin.y + time.size.height + 10);
  EXPECT_TRUE(screen->receiveLabel()->isHidden());
}

TEST_F(SVCHBroadcastViewControllerTest, NoOrSeveralSubMessagesShowOnlyTheTitle) {
  // Neither count yields a media message. The receiver line stays hidden although the sender is
  // the current user, so being the sender is not enough to show it.
  for (int count : {0, 2}) {
    auto screen = open(broadcast(me(), count, "p"));
    EXPECT_EQ(screen->navigationItem()->title(), "张老师");
    EXPECT_FALSE(screen->mediaMessage) << count;
    EXPECT_EQ(screen->contentTitle()->text(), "") << count;
    EXPECT_TRUE(screen->receiveLabel()->isHidden());
  }
}

}  // namespace
