// The chat cell's rows and the send-status badge, driven by the send-status
// notification and taps.

#include <gtest/gtest.h>

#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatTableViewCell.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/bubbles/SVChatVoice.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"

namespace {

using bubble_test::BubbleTest;
using ui::Rect;

class ChatCellAndBadgeTest : public BubbleTest {
 protected:
  // Looks through the direct subviews in order and returns the first of type T, or null. Deeper
  // descendants are not searched, so callers pass the immediate parent.
  template <typename T>
  static std::shared_ptr<T> firstSubview(const std::shared_ptr<ui::View>& view) {
    for (const auto& sub : view->subviews())
      if (auto found = std::dynamic_pointer_cast<T>(sub)) return found;
    return nullptr;
  }
  // The message itself is the notification's object, which lets a badge tell its own message from
  // another. The status travels as a string under "isSuccess", although msgSendStatus is a number.
  static void postStatus(const std::shared_ptr<MessageData>& m, const std::string& isSuccess) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVChatContentBaseView::kStatusNotification, m,
                                                                 {{"isSuccess", isSuccess}});
  }
};

TEST_F(ChatCellAndBadgeTest, DateRowIsACentredPill) {
  auto cell = SVChatTableViewCell::create();
  cell->setMessage(ChatDateRow::create(1412152205));
  const auto& rows = cell->contentView()->subviews();
  ASSERT_EQ(rows.size(), 1u);
  const std::string text = SVChatHelper::getChatDate(1412152205);
  // The huge bounds keep the text from wrapping, so w is its width on one line.
  const double w = BubbleSupport::measure(text, ui::Font::systemFont(13), {1e6, 1e6}).width;
  // For a text 100 wide the pill starts at 160 - 120 / 2 = 100 and is 110 wide. The label inside
  // is inset by 5 and keeps the full 100.
  EXPECT_EQ(rows[0]->frame(), Rect({160 - (w + 20) / 2, 8}, {w + 10, 20}));
  auto label = firstSubview<ui::Label>(rows[0]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), text);
  EXPECT_EQ(label->frame(), Rect({5, 0}, {w, 20}));
}

TEST_F(ChatCellAndBadgeTest, CellBuildsTheViewOfTheKindAndDropsThePreviousRow) {
  auto rows = std::make_shared<SVChatContentBaseView::Rows>();
  auto cell = SVChatTableViewCell::create();
  // These are set before setMessage, which builds the bubble. The checks below confirm that the
  // bubble carries all three, with the row array being the same shared object and not an equal
  // copy.
  cell->type = 1;
  cell->chatDataArray = rows;
  cell->index = 3;
  cell->setMessage(message(0, false, "你好"));
  auto text = std::dynamic_pointer_cast<SVChatText>(cell->contentBubble());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->type(), 1);
  EXPECT_EQ(text->index(), 3);
  EXPECT_EQ(text->dataArray(), rows);
  EXPECT_EQ(cell->contentView()->subviews().size(), 1u);

  // The same cell takes a second message, as a reused table cell does. A count still at one shows
  // that the text bubble was removed and not merely covered.
  cell->setMessage(message(2, true, "00:05"));
  EXPECT_TRUE(std::dynamic_pointer_cast<SVChatVoice>(cell->contentBubble()));
  EXPECT_EQ(cell->contentView()->subviews().size(), 1u);
  // Kinds without a view leave the row empty.
  for (int kind : {9, 11, 12}) {
    // The cell still holds the voice bubble when kind 9 arrives, so the first pass also proves
    // that a kind without a view clears the old content.
    cell->setMessage(message(kind, false));
    EXPECT_TRUE(cell->contentView()->subviews().empty()) << kind;
  }
}

// Walks one badge through the states: 3 shows the running indicator, 2 replaces it with a resend
// button, 1 hides the badge. The steps build on each other, so their order matters.
TEST_F(ChatCellAndBadgeTest, OwnMessageBadgeFollowsTheSendStatus) {
  auto sending = message(0, true, "在吗");
  sending->msgSendStatus = 3;
  auto view = build<SVChatText>(sending);
  auto badge = view->statusView();
  EXPECT_FALSE(badge->isHidden());
  ASSERT_TRUE(badge->activity());
  EXPECT_TRUE(badge->activity()->isAnimating());

  // Another message's status leaves it; an unknown value too.
  auto other = message(0, true, "x");
  postStatus(other, "2");
  // Value 3 is a valid stored status but not one the notification acts on, so the indicator stays
  // and no button appears.
  postStatus(sending, "3");
  EXPECT_FALSE(badge->activity()->isHidden());
  EXPECT_FALSE(firstSubview<ui::Button>(badge));

  postStatus(sending, "2");
  EXPECT_TRUE(badge->activity()->isHidden());
  auto resend = firstSubview<ui::Button>(badge);
  ASSERT_TRUE(resend);
  EXPECT_EQ(resend->frame().size, ui::Size(60, 40));

  // Resend asks first; "确定" posts the message back to the screen.
  std::shared_ptr<rt::Object> resent;
  // The observer writes to a local by reference, so it must be removed before this test ends;
  // otherwise a later notification would write to a dead variable.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVChatMessageStatusView::kResendNotification, nullptr,
                                                      [&](const rt::Notification& n) { resent = n.object; });
  touch->tapView(resend);
  rt::RunLoop::main().drain();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "提示!");
  EXPECT_EQ(alert->message(), "你确定重发此消息吗?");
  EXPECT_TRUE(alert->tapButtonWithTitle("确定"));
  rt::RunLoop::main().drain();
  // Compares pointers: the very message object that failed comes back, not a copy of it.
  EXPECT_EQ(resent, sending);
  rt::NotificationCenter::defaultCenter().removeObserver(this);

  postStatus(sending, "1");
  EXPECT_TRUE(badge->isHidden());
}

TEST_F(ChatCellAndBadgeTest, ReceivedVoiceShowsTheUnreadMarkUntilPlayed) {
  auto unread = message(2, false, "00:03");
  auto view = build<SVChatVoice>(unread);
  auto mark = firstSubview<ui::ImageView>(view->statusView());
  ASSERT_TRUE(mark);
  // The mark is recognised by its picture's size, not by its pixels.
  EXPECT_EQ(mark->image()->size(), ui::Image::named("new.png")->size());

  // The read flag is changed on the same message and a fresh bubble is built, so this checks how
  // the bubble is set up, not a live update. A played voice message has its badge taken out of the
  // view tree.
  unread->isRead = 1;
  auto played = build<SVChatVoice>(unread);
  EXPECT_FALSE(played->statusView()->superview());
  // Someone else's text: the badge stays, empty.
  auto text = build<SVChatText>(message(0, false, "hi"));
  EXPECT_EQ(text->statusView()->superview(), text);
  EXPECT_TRUE(text->statusView()->subviews().empty());
}

}  // namespace
