/*
 * Follows a notice from its arrival as pushed JSON to its row in the list, its post's detail and
 * the count on the discover screen. Notices wait as pending until a list or a manager loads them;
 * after that they count as older ones and are paged in on demand. The tests feed the notify
 * singleton, open the list through its registered name and read its models, while the layout test
 * hands models straight to a cell.
 */
#include "friendzone/screens/notice/SVFZNewMsgNotifyViewController.h"

#include <gtest/gtest.h>

#include "common/voice/SVFDPlayAudioView.h"

#include "common/navigation/PostDetailInputs.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/notify/SVFZNewMsgNotifyManager.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/SVFDFindViewController.h"
#include "friendzone/screens/notice/SVFZNewMsgNotifyTableViewCell.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"

namespace {

// Builds a push as the notify singleton takes it: an array with the notice first and, if given,
// its post second. The parent id is fixed to "P", so a post has to use "P" as its message id to be
// found. Empty content leaves the key out altogether.
rt::Json noticeOf(const std::string& id, long long time, int type = 2, const std::string& content = "a comment",
                  rt::Json post = nullptr) {
  rt::Json n = {{"messageID", id}, {"parentID", "P"}, {"type", type}, {"userID", 7}, {"time", time}};
  if (!content.empty()) n["content"] = content;
  rt::Json push = rt::Json::array({n});
  if (post.is_object()) push.push_back(post);
  return push;
}

class NoticeListTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
  }
  // Each notice arrives as a push of its own, one time step apart, so the highest index is the
  // newest: push(3, 5000, "new") ends with new2 at 5002.
  void push(int count, long long from, const std::string& prefix) {
    for (int i = 0; i < count; ++i)
      SVFDNewMsgNotify::getInstance()->receivedNotify(noticeOf(prefix + std::to_string(i), from + i).dump());
  }
  // Gives null when the registered name does not make a notice list; nothing is shown then.
  std::shared_ptr<SVFZNewMsgNotifyViewController> open() {
    auto made = ui::makeScreen(NoticeListInputs::kScreen, [](NoticeListInputs&) {});
    auto list = std::dynamic_pointer_cast<SVFZNewMsgNotifyViewController>(made);
    EXPECT_NE(list, nullptr);
    if (list) show(list);
    return list;
  }
  // The row that offers earlier notices has no model behind it; a null at the end of the list
  // stands for it.
  static bool endsWithMarker(const SVFZNewMsgNotifyViewController& list) {
    return !list.modelsNewMsgNotify().empty() && !list.modelsNewMsgNotify().back();
  }
};

TEST_F(NoticeListTest, NewNoticesComeFirstThenOlderOnesTenAtATime) {
  // Loading through a temporary manager takes these 25 out of the pending notices, so the list
  // later treats them as older ones and only the three pushed afterwards as new.
  push(25, 1000, "old");
  { SVFZNewMsgNotifyManager().load(); }
  push(3, 5000, "new");
  auto list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "消息");
  // Three new notices and the null for the marker row, newest first.
  ASSERT_EQ(list->modelsNewMsgNotify().size(), 4u);
  EXPECT_EQ(list->modelsNewMsgNotify()[0]->messageID, "new2");
  EXPECT_TRUE(endsWithMarker(*list));
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 0);

  auto marker = std::dynamic_pointer_cast<SVFZNewMsgNotifyTableViewCell>(
      list->svTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(3, 0)));
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->textLabel()->text(), "查看更早消息");
  EXPECT_TRUE(marker->viewMiddle()->isHidden());

  ASSERT_TRUE(list->svTableView()->tapRow(ui::IndexPath::indexPathForRow(3, 0)));
  rt::RunLoop::main().drain();
  // The marker gives way to the first ten older notices: 3 + 10 = 13.
  EXPECT_EQ(list->modelsNewMsgNotify().size(), 13u);
  EXPECT_FALSE(endsWithMarker(*list));
  // The 15 left come as 10 and then 5, giving 23 and 28. The third refresh finds nothing more,
  // which leaves the size as it is and puts the footer into its final state.
  for (std::size_t expected : {23u, 28u, 28u}) {
    list->svEgoRefreshTableDidTriggerRefresh(*list->svTableView(), 1);
    rt::RunLoop::main().drain();
    EXPECT_EQ(list->modelsNewMsgNotify().size(), expected);
  }
  EXPECT_EQ(list->svTableView()->refreshFooterView()->state(), ui::PullRefreshState::NoMore);
  EXPECT_EQ(list->modelsNewMsgNotify().back()->messageID, "old0");
}

TEST_F(NoticeListTest, ClearingEmptiesTheListAndLeavingAsksTheTimelineToRefresh) {
  push(3, 1000, "c");
  auto list = open();
  ASSERT_EQ(list->modelsNewMsgNotify().size(), 3u) << "no older notices: no marker";
  int refreshes = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, "Refresh_view", nullptr,
                                                      [&](const rt::Notification&) { ++refreshes; });
  list->doRightBarClick();
  EXPECT_TRUE(list->modelsNewMsgNotify().empty());
  // The refresh is asked for on leaving the list, and exactly once.
  list->back();
  rt::RunLoop::main().drain();
  EXPECT_EQ(refreshes, 1);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  // Lets go of the first list, so the second one is filled from what is stored and not from rows
  // still held here.
  list.reset();
  rt::RunLoop::main().drain();

  auto again = open();
  EXPECT_TRUE(again->modelsNewMsgNotify().empty()) << "nothing comes back until new notices arrive";
}

TEST_F(NoticeListTest, ANoticeOpensItsPostWithTheCommentChosen) {
  // The post travels in the same push as the notice, so the detail can be opened from what was
  // received.
  rt::Json post = {{"messageID", "P"}, {"type", 1}, {"userID", 42}, {"content", "my post"}, {"time", 10}};
  SVFDNewMsgNotify::getInstance()->receivedNotify(noticeOf("c9", 2000, 2, "nice", post).dump());
  auto list = open();
  ASSERT_EQ(list->modelsNewMsgNotify().size(), 1u);
  (void)rt::takeMissedClassNames();
  // Names missed earlier were thrown away just before, so a miss found after the tap belongs to
  // opening the detail.
  ASSERT_TRUE(list->svTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(rt::takeMissedClassNames().empty());
  auto* detail = topInputs<PostDetailInputs>();
  ASSERT_NE(detail, nullptr) << "the notice opens its post's detail";
  EXPECT_EQ(topScreen()->className(), "SVFZCommentViewController");
  ASSERT_NE(detail->talkModel, nullptr);
  EXPECT_EQ(detail->talkModel->messageID, "P");
  EXPECT_EQ(detail->talkModel->content, "my post");
}

TEST_F(NoticeListTest, RowsAreLaidOutByKindAndPreviewThePost) {
  const double width = 320;
  // Makes a notice's model without going through the singleton. The post is put into dicModels
  // under the notice's parent id, where the cell looks for it; without a second element the notice
  // has no post.
  auto model = [](const rt::Json& push) {
    auto n = SVFZContentModel::createWithDictionary(push[0]);
    if (push.size() > 1) n->dicModels.put("P", push[1]);
    return n;
  };
  const std::string threeLines = "a comment long enough to take three lines of the row's narrow middle column, "
                                 "and then a little more text";
  auto longComment = model(noticeOf("c1", 1, 2, threeLines));
  auto parm = SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*longComment, width);
  ASSERT_TRUE(parm->nCommentLabParm);
  EXPECT_GE(parm->nCommentLabParm->height, 30);
  // The row adds 60 points around the comment: a label 30 high makes a row of 90. A praise, or a
  // comment without text, has no label to measure and gets the fixed 80.
  EXPECT_EQ(parm->size.height, parm->nCommentLabParm->height + 60);
  EXPECT_EQ(SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*model(noticeOf("r1", 1, 3, "")), width)->size.height, 80);
  EXPECT_EQ(SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*model(noticeOf("c2", 1, 2, "")), width)->size.height, 80);

  auto cell = ui::TableViewCell::make<SVFZNewMsgNotifyTableViewCell>(ui::TableViewCellStyle::Default, "SVFZCell");
  // The measured sizes are set before the data, because the frames checked next rest on both.
  cell->setCellParm(parm);
  cell->initData(longComment);
  EXPECT_EQ(cell->labTime()->frame().origin.y, cell->labContent()->frame().maxY());
  EXPECT_TRUE(cell->imgPrise()->isHidden());

  // Notice times are milliseconds, as the server sends them.
  const auto fiveMinutesAgo = static_cast<long long>((rt::Date::now().timeIntervalSince1970() - 300) * 1000);
  auto shortComment = model(noticeOf("c3", fiveMinutesAgo, 2, "ok"));
  cell->setCellParm(SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*shortComment, width));
  cell->initData(shortComment);
  EXPECT_EQ(cell->labTime()->frame().origin.y, 53) << "a one-line comment puts the time under the avatar";
  EXPECT_EQ(cell->labTime()->text(), "5分钟前");

  // This post has both a text and a link title; the preview has to choose the title.
  rt::Json linkPost = {{"messageID", "P"}, {"type", 1}, {"content", "post text"},
                       {"resource", {{"type", 4}, {"title", "a link"}, {"urlList", {{{"url", "http://x/"}}}}}}};
  auto praise = model(noticeOf("r2", 1, 3, "", linkPost));
  praise->account = "a name much longer than the hundred points the row allows it";
  cell->setCellParm(SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*praise, width));
  cell->initData(praise);
  EXPECT_FALSE(cell->imgPrise()->isHidden());
  EXPECT_TRUE(cell->labContent()->isHidden());
  EXPECT_EQ(cell->labTime()->frame().origin.y, 53);
  // The long name is cut off at 100 points, so it does not run across the row.
  EXPECT_EQ(cell->btnUser()->frame().width(), 100);
  EXPECT_EQ(cell->labParentMsg()->shownText(), "a link");

  rt::Json picturePost = {{"messageID", "P"}, {"type", 1},
                          {"resource", {{"type", 1}, {"urlList", {{{"url", "http://x/1.jpg"}}, {{"url", "http://x/2.jpg"}}}}}}};
  // The same cell takes new data without new sizes here; only the choice between picture and text
  // preview is checked.
  auto onPictures = model(noticeOf("r3", 1, 3, "", picturePost));
  cell->initData(onPictures);
  EXPECT_FALSE(cell->pictureView()->isHidden());
  EXPECT_TRUE(cell->labParentMsg()->isHidden());

  // A voice post previews as a small player without title, gone when the row is reused.
  rt::Json voicePost = {{"messageID", "P"}, {"type", 1}, {"content", "语音分享"},
                        {"resource", {{"type", 2}, {"playTime", 5}, {"urlList", {{{"url", "http://x/v.mp3"}}}}}}};
  auto onVoice = model(noticeOf("c5", 1, 2, "听了", voicePost));
  cell->initData(onVoice);
  EXPECT_TRUE(cell->labParentMsg()->isHidden());
  std::shared_ptr<SVFDPlayAudioView> player;
  // The cell has no accessor for the player, so it is looked for among the right-hand views.
  for (const auto& view : cell->viewRight()->subviews())
    if (auto found = std::dynamic_pointer_cast<SVFDPlayAudioView>(view)) player = found;
  ASSERT_TRUE(player) << "the voice note's player";
  EXPECT_EQ(player->viewType(), SVFDPlayAudioView::kNoticeType);
  EXPECT_EQ(player->frame().width(), 50);
  EXPECT_EQ(player->btnPlay()->titleForState(ui::ControlStateNormal).value_or(""), "");

  // `player` keeps the view alive after the cell lets go of it, so its missing superview can still
  // be checked.
  auto withoutPost = model(noticeOf("c4", 1, 2, "hi"));
  cell->initData(withoutPost);
  EXPECT_EQ(player->superview(), nullptr) << "a reused row drops the player";
  EXPECT_TRUE(cell->pictureView()->isHidden());
  EXPECT_EQ(cell->labParentMsg()->shownText(), "") << "a post that did not come previews nothing";
}

TEST_F(NoticeListTest, TheDiscoverTabCountsPendingNoticesAndTheTimelineOpensTheList) {
  auto find = show(ui::ViewController::make<SVFDFindViewController>());
  auto cell = find->fdTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "朋友圈");
  EXPECT_TRUE(find->labNewComment()->isHidden());

  // The count is posted by hand to test the label alone; 150 is shown in full and not shortened.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVFDNewMsgNotify::kNewCommentNotification, nullptr, 150);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(find->labNewComment()->isHidden());
  EXPECT_EQ(find->labNewComment()->text(), "150");
  rt::NotificationCenter::defaultCenter().postNotificationName(SVFDNewMsgNotify::kNewCommentNotification, nullptr);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(find->labNewComment()->isHidden()) << "no count counts as 0";

  // Now with real notices: the count on the label has to follow from their arrival.
  push(2, 100, "c");
  rt::RunLoop::main().drain();
  EXPECT_EQ(find->labNewComment()->text(), "2");
  ASSERT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto timeline = std::dynamic_pointer_cast<SVFZMainViewController>(topScreen());
  ASSERT_TRUE(timeline) << "the row opens the timeline, whose notice bar opens the list";
  // The pending count is still 2 in the timeline, since opening it does not take the notices; only
  // the list does.
  EXPECT_EQ(timeline->unReadCountNotify(), 2);
  timeline->onTouchMore();
  auto list = std::dynamic_pointer_cast<SVFZNewMsgNotifyViewController>(topScreen());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->modelsNewMsgNotify().size(), 2u);
  rt::RunLoop::main().drain();
  // The discover screen lies two levels below the list by now, and its label still has to follow
  // the change.
  EXPECT_TRUE(find->labNewComment()->isHidden()) << "opening the list takes the pending notices";
}

}  // namespace
