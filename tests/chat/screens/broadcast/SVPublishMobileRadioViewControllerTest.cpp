/*
 * Drives the broadcast composer through taps on its controls and then reads back what reached the
 * chat database. Each test starts with a fresh composer, fills in title, body, receivers and
 * photo, and sends through a helper that moves a manual clock forward. Publishing is written on
 * the chat manager's queue, so the checks on stored data wait for that queue before they look up
 * the conversation kept under -5 and -5. The clock, main run loop, database and alert list are
 * process-wide singletons that the helpers and the composer share.
 */
#include "chat/screens/broadcast/SVPublishMobileRadioViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/manager/ChatManager.h"
#include "chat/screens/broadcast/SVCHBroadcastViewController.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Screen.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestHome.h"

namespace {

// Only the id and the name are filled in, since the receivers label and the stored receiver string
// are checked for just these two.
std::shared_ptr<UserInfo> receiver(int id, const std::string& name) {
  auto user = std::make_shared<UserInfo>();
  user->userID = id;
  user->userName = name;
  return user;
}

class SVPublishMobileRadioViewControllerTest : public screen_test::ScreenTest {
 protected:
  // The base fixture goes first, because the composer is put on screen with what it prepares.
  void SetUp() override {
    ScreenTest::SetUp();
    screen = show(ui::ViewController::make<SVPublishMobileRadioViewController>());
  }
  // Draining the main loop after the touch lets the work that the tap queued there finish before
  // the caller checks its effect.
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  void tapSend() {
    // Taps closer than half a second apart count once; keep them apart.
    rt::Clock::shared().setManual(true);
    // One second is more than the half-second window, so the three sends in the refusal test all
    // count. A tap made without this step falls on the same clock reading as the one before.
    rt::Clock::shared().advance(std::chrono::seconds(1));
    tap(screen->navigationItem()->rightBarButtonItem()->customView());
  }
  // Leaves the composer with one picked photo. The assertions only return from this helper, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void pickPhoto(double width, double height) {
    const auto file = testing_support::currentTestHome() / "pick.png";
    ASSERT_TRUE(rt::Files::writeAtomically(file, ui::Image::imageWithColor(ui::Color::blue(), {width, height})->pngData().value()).ok());
    // The pick must be scripted before the tap that asks the library for a photo.
    camera::PhotoLibrary::shared().scriptPick(file);
    tap(screen->addImageButton());
    // The photo arrives through the main loop, so the loop runs until the list is filled or five
    // seconds pass. The condition already holds if a photo is present, so this proves a pick only
    // on a composer without one.
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !screen->sendImageArr().empty(); }, std::chrono::seconds(5)));
  }
  // Returns the newest alert's text, or an empty string when none shows. It dismisses every
  // visible alert, so a later call cannot pick up an old message.
  std::string lastAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    std::string message = alerts.back()->message();
    for (const auto& alert : alerts) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
    return message;
  }
  // The conversation once the chat manager has stored what was published.
  std::shared_ptr<SessionHistory> legacyConversation() {
    // Waiting comes before the query, or a broadcast still in the queue would look as if it had
    // not been stored.
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    return std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(-5, -5));
  }
  // Gives an empty list when there is no conversation yet or the query returns nothing. A row of
  // another type would be kept as a null entry and still count in the size.
  std::vector<std::shared_ptr<MessageData>> storedBroadcasts() {
    std::vector<std::shared_ptr<MessageData>> out;
    auto conversation = legacyConversation();
    if (!conversation) return out;
    if (auto rows = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 10))
      for (const auto& row : *rows) out.push_back(std::dynamic_pointer_cast<MessageData>(row));
    return out;
  }

  // The helpers act on whatever this points to, so a test can assign a second composer and go on
  // using them.
  std::shared_ptr<SVPublishMobileRadioViewController> screen;
};

// Each case breaks exactly one condition and fills in the others, so the alert shows which check
// refused. A title or body made only of spaces and newlines counts as empty.
TEST_F(SVPublishMobileRadioViewControllerTest, EmptyTitleBodyOrReceiversAreRefused) {
  const struct {
    const char* title;
    const char* body;
    bool receivers;
    const char* alert;
  } cases[] = {
      {" \n ", "正文", true, "标题栏为空，请输入标题"},
      {"标题", "\n  ", true, "内容为空，请输入内容"},
      {"标题", "正文", false, "请选择发送对象"},
  };
  for (const auto& c : cases) {
    screen->titleTextField()->setText(c.title);
    screen->contentTextView()->setText(c.body);
    // The same composer serves all cases, so receivers left from the previous round have to go
    // first.
    screen->sendUserArr->clear();
    if (c.receivers) screen->sendUserArr->push_back(receiver(12, "小明"));
    tapSend();
    EXPECT_EQ(lastAlert(), c.alert);
  }
  EXPECT_TRUE(screen->titleTextField()->isFirstResponder() || screen->contentTextView()->isFirstResponder());
  EXPECT_FALSE(legacyConversation()) << "nothing stored";
  EXPECT_EQ(navigation->topViewController(), screen);
}

// A tap on the form outside the two inputs closes the keyboard; a tap on an
// input keeps it.
TEST_F(SVPublishMobileRadioViewControllerTest, ATapOutsideTheInputsClosesTheKeyboard) {
  tap(screen->titleTextField());
  ASSERT_TRUE(screen->titleTextField()->isFirstResponder());
  tap(screen->contentTextView());
  EXPECT_TRUE(screen->contentTextView()->isFirstResponder());
  // A bare point is tapped, at y 64 + 350 = 414, because the form itself has to be hit and not one
  // of its controls.
  touch->tap({160, 64 + 350});  // below the receivers row, on the form itself
  rt::RunLoop::main().drain();
  EXPECT_FALSE(screen->titleTextField()->isFirstResponder());
  EXPECT_FALSE(screen->contentTextView()->isFirstResponder());
}

TEST_F(SVPublishMobileRadioViewControllerTest, OnePhotoAtMostAndThePreviewTakesItAway) {
  EXPECT_FALSE(screen->addImageButton()->isHidden());
  EXPECT_FALSE(screen->addImagePlaceholderLabel()->isHidden());
  ASSERT_NO_FATAL_FAILURE(pickPhoto(400, 200));
  // The limit is in pixels: with a screen scale of 2 it is 65 * 2 = 130. The image's size is in
  // points, hence the multiplication by its own scale in the comparison.
  const double limit = 65 * ui::Screen::mainScreen().scale();
  EXPECT_LE(screen->sendImageArr()[0]->size().width * screen->sendImageArr()[0]->scale(), limit);
  EXPECT_TRUE(screen->addImageButton()->isHidden());
  EXPECT_TRUE(screen->addImagePlaceholderLabel()->isHidden());
  ASSERT_EQ(screen->photoButtons().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().root() / "tmp" / "publishHomeWork" / "temp1"))
      << "the full photo waits for publishing";
  const ui::Rect strip = screen->imageBackScrollView()->frame();
  EXPECT_EQ(strip.size.height, 78);
  // The receivers row is placed from the photo strip: a strip at y 100 with its height of 78 and a
  // gap of 16 puts the row at 194.
  EXPECT_EQ(screen->selectSendUserBackgroundView()->frame().origin.y, strip.origin.y + 78 + 16);

  // The add button is hidden once a photo is there, so the second photo is handed in directly to
  // reach the limit check.
  screen->addPic(ui::Image::imageWithColor(ui::Color::red(), {10, 10}));
  EXPECT_EQ(lastAlert(), "最多只能加1张图");
  EXPECT_EQ(screen->sendImageArr().size(), 1u);

  tap(screen->photoButtons()[0]);
  auto preview = screen->preview();
  ASSERT_TRUE(preview);
  // The preview is added to the window and not to the composer's own view.
  EXPECT_EQ(preview->superview(), window);
  EXPECT_EQ(preview->showType, 1);
  EXPECT_TRUE(ui::Screen::mainScreen().isStatusBarHidden());
  tap(preview->deleteButton());
  EXPECT_TRUE(screen->sendImageArr().empty());
  EXPECT_FALSE(screen->addImageButton()->isHidden());
  EXPECT_FALSE(screen->addImagePlaceholderLabel()->isHidden());
}

TEST_F(SVPublishMobileRadioViewControllerTest, PublishingStoresTheBroadcastThatTheDetailScreenShows) {
  // Receivers come back from the picker in the shared list.
  tap(screen->sendUserButton());
  auto picker = std::dynamic_pointer_cast<SVSendMuchViewController>(navigation->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->canSelectAll);
  // This compares pointers: picker and composer hold the same list object, so a receiver added on
  // one side is at once visible on the other.
  EXPECT_EQ(picker->sendUserIdArray, screen->sendUserArr);
  screen->sendUserArr->push_back(receiver(12, "小明"));
  screen->sendUserArr->push_back(receiver(34, "小红"));
  tap(picker->tableviewOfSendUser()->sendButton());
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->sendUserNameLabel()->text(), " 小明 小红");

  ASSERT_NO_FATAL_FAILURE(pickPhoto(80, 60));
  // The outer spaces are deliberate input: they survive into the database and onto the detail
  // screen, even though a title of nothing but white space is refused.
  screen->titleTextField()->setText("  运动会 ");
  screen->contentTextView()->setText("周五举行");
  tapSend();
  // The clock has not moved since the first tap. The fixture's pointer keeps the composer alive
  // here although it has left the navigation stack.
  tap(screen->navigationItem()->rightBarButtonItem()->customView());  // at once again: ignored
  EXPECT_NE(navigation->topViewController(), screen) << "published and closed";

  auto conversation = legacyConversation();
  ASSERT_TRUE(conversation);
  EXPECT_EQ(conversation->msgContent, "  运动会 ");
  EXPECT_EQ(conversation->contentType, 5);
  auto rows = storedBroadcasts();
  ASSERT_EQ(rows.size(), 1u) << "stored once";
  const auto& row = rows[0];
  EXPECT_EQ(row->contentType, 5);
  // Names joined by spaces come first, then two bars, then the ids in the same order, so 小明 pairs
  // with 12 and 小红 with 34.
  EXPECT_EQ(row->receiveName.value_or(""), "小明 小红||12 34");
  ASSERT_FALSE(row->mediaPath.empty());
  // The stored path is relative to the documents folder and has to be joined with it to reach the
  // file.
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().documents() / row->mediaPath)) << "the copy is there";
  ASSERT_TRUE(row->subMessage);
  ASSERT_EQ(row->subMessage->size(), 1u);
  EXPECT_EQ(row->subMessage->front()->title, "  运动会 ");
  EXPECT_EQ(row->subMessage->front()->content, "周五举行");
  EXPECT_EQ(row->subMessage->front()->photoUrl, row->mediaPath);
  EXPECT_EQ(row->subMessage->front()->action, 3);

  auto detail = ui::ViewController::make<SVCHBroadcastViewController>();
  // The detail screen gets the row read from the database, not the composer's state, so its labels
  // prove the whole round trip.
  detail->message = row;
  show(detail);
  EXPECT_EQ(detail->contentTitle()->text(), "  运动会 ");
  EXPECT_EQ(detail->content()->text(), "周五举行");
  EXPECT_TRUE(detail->contentImageView()->superview());
  // Only the names are shown; the ids behind the two bars are dropped.
  EXPECT_EQ(detail->receiveLabel()->text(), "接收者: 小明 小红");
}

TEST_F(SVPublishMobileRadioViewControllerTest, AFailedCopyIsNotNamedAndLaterBroadcastsUpdateTheConversation) {
  screen->sendUserArr->push_back(receiver(12, "小明"));
  ASSERT_NO_FATAL_FAILURE(pickPhoto(80, 60));
  // This is the full photo that publishing copies from. With it gone the copy fails, while the
  // small image in the composer's list is still there.
  std::filesystem::remove(rt::Home::shared().root() / "tmp" / "publishHomeWork" / "temp1");
  screen->titleTextField()->setText("第一条");
  screen->contentTextView()->setText("内容");
  tapSend();
  auto first = legacyConversation();
  ASSERT_TRUE(first);
  auto rows = storedBroadcasts();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->mediaPath, "") << "no path to a copy that failed";
  EXPECT_EQ(rows[0]->subMessage->front()->photoUrl, "");

  // The first composer closed itself on publishing, so the second broadcast needs a new one.
  screen = show(ui::ViewController::make<SVPublishMobileRadioViewController>());
  screen->sendUserArr->push_back(receiver(12, "小明"));
  screen->titleTextField()->setText("第二条");
  screen->contentTextView()->setText("内容");
  tapSend();
  auto second = legacyConversation();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->autoID, first->autoID) << "one legacy conversation";
  EXPECT_EQ(second->msgContent, "第二条");
  // The two sends lie at least a second apart on the manual clock. The strict comparison also
  // needs two separate conversation objects, since a shared one would equal itself.
  EXPECT_GT(second->modifyTime, first->modifyTime);
  EXPECT_EQ(storedBroadcasts().size(), 2u);
}

}  // namespace
