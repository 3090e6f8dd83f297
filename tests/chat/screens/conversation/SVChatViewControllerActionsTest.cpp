// The conversation screen's message actions driven from the bubbles and the
// screen's own controls: delete with its confirmation (and the date row
// above), resend, forward to users and to a class (each target its own
// copy), paste of a copied recording through the panel, name cards, and the
// public-account menus above the menu strip.

#include <chrono>
#include <gtest/gtest.h>

#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/bubbles/SVChatTableViewCell.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/web/SVMenuWebViewController.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "platform/ui/views/Label.h"
#include "common/navigation/ContactPickerInputs.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kNow;

// Helpers for reaching a row's bubble, its menu and the sheet that follows, and for reading back
// what was stored. The public-account tests further down build on the same fixture.
class SVChatViewControllerActionsTest : public ConversationTest {
 protected:
  // Scrolls and lays out first, so that the table has a cell to return for the row. The result is
  // null when the row's cell is of another class, and a reload can make a bubble obtained earlier
  // stale.
  std::shared_ptr<SVChatContentBaseView> bubbleAt(const std::shared_ptr<SVChatViewController>& screen, int row) {
    auto table = screen->tableView();
    table->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), ui::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<SVChatTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->contentBubble() : nullptr;
  }
  // Long-presses the text bubble of a row until its menu shows: rows that
  // arrive meanwhile reload the table, and the menu goes with its bubble (a
  // person presses again).
  void longPressTextAt(const std::shared_ptr<SVChatViewController>& screen, int row) {
    // The bubble is looked up again on each of the three tries, since a reload between them may
    // have replaced it. A failed ASSERT or FAIL ends this helper but not the calling test.
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto text = std::dynamic_pointer_cast<SVChatText>(bubbleAt(screen, row));
      ASSERT_TRUE(text) << "row " << row << " is no text bubble";
      auto bubble = text->bubble();
      // The press lands at half the bubble's width and 10 points below its top, converted from the
      // bubble's coordinates to those of the window.
      touch->longPress(bubble->convertPointToView({bubble->bounds().size.width / 2, 10}, nullptr), 0.5);
      rt::RunLoop::main().drain();
      if (ui::MenuController::sharedMenuController().isMenuVisible()) return;
    }
    FAIL() << "no menu on row " << row;
  }
  // Takes the last of the visible sheets, or null when none is up.
  static std::shared_ptr<ui::ActionSheet> sheet() {
    auto sheets = ui::ActionSheet::visibleSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  // The menu's choice reaches the screen as a notice; on a loaded machine a
  // drain can end before it has.
  static bool sheetShown() {
    // Returns as soon as a sheet is visible and gives up with false after five seconds.
    return rt::RunLoop::main().runUntil([] { return sheet() != nullptr; }, std::chrono::seconds(5));
  }
  // The newest message stored in a conversation, or null.
  static std::shared_ptr<MessageData> newestIn(int32_t userId, int32_t kind) {
    auto session = std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(userId, kind));
    // No session yet is an ordinary answer here: the tests poll this helper until the send they
    // are waiting for has created the conversation and its first row.
    if (!session) return nullptr;
    auto rows = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, session->autoID, 1);
    if (!rows || rows->empty()) return nullptr;
    auto m = std::dynamic_pointer_cast<MessageData>(rows->front());
    // Unpacks the stored row before it is handed out, because callers read its structured parts,
    // such as chatLocation and chatEven.
    if (m) m->dataToObject();
    return m;
  }
};

// The rows follow from the times: a and b lie 4900 s apart, which puts a second date row between
// them, while c comes 10 s after b and gets none.
TEST_F(SVChatViewControllerActionsTest, DeleteAsksFirstAndTakesTheDateRowAboveWithTheMessage) {
  auto session = conversation(101, 0);
  auto a = stored(session, kNow - 5000, "a");
  auto b = stored(session, kNow - 100, "b");
  stored(session, kNow - 90, "c");
  auto screen = open(0, person(101));
  ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"date", "a", "date", "b", "c"}));

  longPressTextAt(screen, 1);
  // An offline batch ending while the menu shows reloads the table: the rows
  // are laid out anew and the menu goes with its bubble, leaving no entry
  // that does nothing.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVCHChatDbOperation::kLoadChatDataNotification);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(ui::MenuController::sharedMenuController().isMenuVisible());
  longPressTextAt(screen, 1);
  ASSERT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem("删除"));
  ASSERT_TRUE(sheetShown());
  EXPECT_EQ(sheet()->title(), "删除后将不会出现在你的消息记录中");
  // Cancelling has to leave all five rows, which also gives the deletions below a known start.
  ASSERT_TRUE(sheet()->tapButtonWithTitle("取消"));
  EXPECT_EQ(rowTexts(*screen).size(), 5u) << "cancelled";

  // One deletion: the row to press, the message expected there, and the row texts that should
  // remain.
  struct Step {
    int row;
    std::shared_ptr<MessageData> message;
    std::vector<std::string> left;
  };
  // Both steps press row 1. Removing a turns date, a, date, b, c into date, b, c, so b moves up to
  // index 1. Removing b then takes the remaining date row as well and leaves c alone, without a
  // date above it.
  for (const auto& step : {Step{1, a, {"date", "b", "c"}}, Step{1, b, {"c"}}}) {
    longPressTextAt(screen, step.row);
    ASSERT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem("删除"));
    ASSERT_TRUE(sheetShown());
    ASSERT_TRUE(sheet()->tapButtonWithTitle("删除"));
    rt::RunLoop::main().drain();
    EXPECT_EQ(rowTexts(*screen), step.left) << step.message->msgContent;
    // The table's own count is compared too, since a row array and a table that disagree would
    // break the next layout.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(step.left.size()));
    EXPECT_FALSE(storedRow(*step.message)) << "deleted from the store";
  }
}

// The three texts differ in length on purpose, so that a height left at the wrong index after a
// deletion shows up as a mismatch.
TEST_F(SVChatViewControllerActionsTest, RowsLeftByADeleteWithItsDateRowKeepTheirOwnHeights) {
  auto session = conversation(103, 0);
  stored(session, kNow - 5000, "a text long enough to wrap over a few lines of its bubble, and then a few more words");
  stored(session, kNow - 100, "b");
  stored(session, kNow - 90, "a reply of medium length, two lines or so", 103);
  auto screen = open(0, person(103));
  ASSERT_EQ(rowTexts(*screen).size(), 5u);
  expectRowsMeasuredAfresh(*screen);

  // Five rows become three and then one, because each deletion removes a message together with the
  // date row above it. Index 1 is a message both times, as index 0 holds a date.
  for (const std::size_t left : {3u, 1u}) {
    auto first = std::dynamic_pointer_cast<MessageData>((*screen->chatDataArray)[1]);
    ASSERT_TRUE(first);
    // Called directly, without menu or sheet, as this test is about the measuring and not the
    // confirmation.
    screen->deleteOneMessageFromChatWithMessage(first);
    ASSERT_EQ(screen->chatDataArray->size(), left) << "the message went with the date row above it";
    // Repeated after each deletion: the remaining rows have moved up by two, so heights remembered
    // by position would now belong to other messages.
    expectRowsMeasuredAfresh(*screen);
  }
}

TEST_F(SVChatViewControllerActionsTest, ResendMovesALocationAsItIsAndSendsOtherKindsAnew) {
  auto session = conversation(102, 0);
  auto location = stored(session, kNow - 3000, "位置分享", 0, 2, 6);
  // The label is set after the row was stored, so the update has to be written back before the
  // screen opens and loads its rows from the store.
  location->chatLocation.strLebel = "北京";
  (void)SVChatDB::shareChatDB()->updateMessage(location);
  auto text = stored(session, kNow - 60, "again", 0, 2);
  auto screen = open(0, person(102));
  ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"date", "位置分享", "date", "again"}));
  // Kept to compare identity later: the resent location must be this very object and not an equal
  // copy.
  auto shownLocation = (*screen->chatDataArray)[1];

  auto badge = bubbleAt(screen, 1)->statusView();
  ASSERT_TRUE(badge);
  // The badge asks before it resends; the move happens after the alert's confirming button is
  // tapped.
  badge->clickResend();
  ASSERT_TRUE(ui::AlertView::topVisibleAlert());
  ASSERT_TRUE(ui::AlertView::topVisibleAlert()->tapButtonWithTitle("确定"));
  rt::RunLoop::main().drain();
  auto texts = rowTexts(*screen);
  // The location left index 1 together with its date row and was appended at the end. The text
  // keeps its own date row, which is now the first row.
  EXPECT_EQ(texts, (std::vector<std::string>{"date", "again", "位置分享"}));
  EXPECT_EQ(screen->chatDataArray->back(), shownLocation) << "the same row, moved";
  // 3 is the status of a message still being sent; the send tests see it turn to 1 once the server
  // has answered.
  EXPECT_EQ(std::dynamic_pointer_cast<MessageData>(shownLocation)->msgSendStatus, 3);

  // Posted directly, which skips the badge and its alert. After the move, index 1 holds the failed
  // text.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVChatMessageStatusView::kResendNotification,
                                                                (*screen->chatDataArray)[1]);
  rt::RunLoop::main().drain();
  texts = rowTexts(*screen);
  // The failed text went with its date row; the new one follows a date row,
  // since the moved location is older than ten minutes.
  EXPECT_EQ(texts, (std::vector<std::string>{"位置分享", "date", "again"}));
  // Unlike the location, the text gets a new record: the row at the end has another autoID, and
  // the old record is gone from the store.
  EXPECT_NE(std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back())->autoID, text->autoID)
      << "a new row";
  EXPECT_FALSE(storedRow(*text));
}

TEST_F(SVChatViewControllerActionsTest, ForwardSendsACopyPerReceiverAndLeavesTheShownRowAlone) {
  auto session = conversation(103, 0);
  // The message comes from 103, the other person, so a forwarded copy that kept the sender would
  // be told apart from one sent by the signed-in user.
  auto shown = stored(session, kNow - 60, "转给大家", 103);
  auto screen = open(0, person(103));
  longPressTextAt(screen, 1);
  ASSERT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem("转发"));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pumpUntil([&] { return std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController()) != nullptr; }))
      << "the contact picker is on top";
  auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
  EXPECT_EQ(picker->type, 6);
  ASSERT_TRUE(picker->resendBlock);
  // Calls the block as the picker would on choosing. Here 1 goes with a list of users; the class
  // in the next test uses 2.
  picker->resendBlock(1, {"211", "212", "213"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), root) << "users: back to the root";
  // All three conversations must exist before the loop below, which dereferences newestIn()
  // without a null check.
  ASSERT_TRUE(pumpUntil([&] { return newestIn(211, 0) && newestIn(212, 0) && newestIn(213, 0); }));
  for (int32_t id : {211, 212, 213}) {
    auto sent = newestIn(id, 0);
    EXPECT_EQ(sent->chatMsgTextInfo.strContent, "转给大家") << id;
    EXPECT_EQ(sent->userId, own);
    EXPECT_EQ(sent->msgType, 1001);
  }
  EXPECT_EQ(shown->userId, 103) << "the shown row keeps its sender";
  // The screen's own row is checked besides the stored object. Sender, message id and time must be
  // the original ones, which an edit in place for the copies would have changed.
  auto row = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  EXPECT_EQ(row->userId, 103);
  EXPECT_EQ(row->msgID, shown->msgID);
  EXPECT_EQ(row->creatTime, kNow - 60);
}

// The expected path is built from the original sender and message id, 88 and loc1. The copy gets a
// new sender, so the path has to be worked out while the original values are still there.
TEST_F(SVChatViewControllerActionsTest, AForwardedLocationGetsItsMapPathBeforeItsIdIsCleared) {
  auto session = conversation(104, 0);
  auto location = stored(session, kNow - 60, "位置分享", 88, 1, 6);
  // The id and label are written back before the screen opens, since the row it shows is read from
  // the store.
  location->msgID = "loc1";
  location->chatLocation.strLebel = "北京";
  (void)SVChatDB::shareChatDB()->updateMessage(location);
  auto screen = open(0, person(104));
  auto shown = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  ASSERT_TRUE(shown);
  // Posts what a bubble's forward choice would post, with the shown row as its object, so no long
  // press is needed.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVChatContentBaseView::kForwardNotification, shown);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pumpUntil([&] { return std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController()) != nullptr; }))
      << "the contact picker is on top";
  auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
  picker->resendBlock(2, {"900"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), screen) << "a class: back to the conversation";
  // A forward to a class is stored under conversation kind 4, while those to users are looked up
  // under kind 0.
  ASSERT_TRUE(pumpUntil([&] { return newestIn(900, 4) != nullptr; }));
  auto sent = newestIn(900, 4);
  EXPECT_EQ(sent->chatLocation.strMapImagePath, "User" + std::to_string(own) + "/MapImage/88/loc1.png")
      << "the forwarding account's map picture of the message";
  EXPECT_EQ(sent->userId, own);
  // The path belongs to the copy alone; the row on screen keeps its empty path and its id.
  EXPECT_TRUE(shown->chatLocation.strMapImagePath.empty()) << "the shown row is untouched";
  EXPECT_EQ(shown->msgID, "loc1");
}

TEST_F(SVChatViewControllerActionsTest, PasteOffersTheCopiedRecordingThroughThePanel) {
  // 3605 s is one hour and five seconds, which gives three parts. 65 s is one minute and five
  // seconds, and the zero hour is left out.
  EXPECT_EQ(SVChatPasteView::IntTimeToStr(3605), "01:00:05");
  EXPECT_EQ(SVChatPasteView::IntTimeToStr(65), "01:05");
  auto session = conversation(105, 0);
  stored(session, kNow - 60, "hi");
  auto screen = open(0, person(105));
  // The copied message is shared by the whole process, so it is cleared first and again at the
  // end, to keep one test's copy out of another.
  SVChatPicture::copiedChatMessage().reset();
  EXPECT_FALSE(screen->canPerformAction("paste:", nullptr)) << "nothing copied: no paste";

  auto copied = std::make_shared<MessageData>();
  // Content type 3 is the recording: for it the panel shows the time view and hides the picture
  // view, as checked below.
  copied->contentType = 3;
  copied->chatMsgMediaInfo.strMediaName = "mediaCache/graffiti.svpk";
  copied->chatMsgMediaInfo.lMediaDuration = 3605;
  SVChatPicture::copiedChatMessage() = copied;
  auto& menu = ui::MenuController::sharedMenuController();
  // While custom items are set, the menu belongs to a bubble and paste is refused although
  // something has been copied. Clearing the items opens the way for the paste further down.
  menu.setMenuItems({{"收藏", "clickMenuItem1:"}});
  EXPECT_FALSE(screen->canPerformAction("paste:", nullptr)) << "a bubble's own menu has no paste";
  menu.setMenuItems({});
  EXPECT_FALSE(screen->canPerformAction("copy:", nullptr));

  // The table becomes first responder before the menu is shown, so that the paste action is looked
  // up from there through the responder chain, which includes the screen.
  ASSERT_TRUE(screen->tableView()->becomeFirstResponder());
  menu.setTargetRect({0, 100, 320, 10}, screen->tableView());
  menu.setMenuVisible(true);
  ASSERT_TRUE(menu.isMenuVisible());
  ASSERT_TRUE(menu.tapMenuItem("paste:"));
  rt::RunLoop::main().drain();
  // The panel is found by its type among the direct subviews of the screen's view.
  std::shared_ptr<SVChatPasteView> panel;
  for (const auto& sub : screen->view()->subviews())
    if (auto p = std::dynamic_pointer_cast<SVChatPasteView>(sub)) panel = p;
  ASSERT_TRUE(panel);
  // The label is the prefix 时间 followed by the formatted duration, here 3605 s as 01:00:05.
  EXPECT_EQ(panel->sendVideoTimelabel->text(), "时间01:00:05");
  EXPECT_FALSE(panel->sendVideoPanView->isHidden());
  EXPECT_TRUE(panel->sendPicImageView->isHidden());
  EXPECT_EQ(panel->frame(), screen->view()->bounds());

  touch->tapView(panel->sendButton);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(panel->superview()) << "the panel goes";
  // The sent row must carry the copied message's kind, duration and file name unchanged.
  auto last = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->contentType, 3);
  EXPECT_EQ(last->chatMsgMediaInfo.lMediaDuration, 3605);
  EXPECT_EQ(last->chatMsgMediaInfo.strMediaName, "mediaCache/graffiti.svpk");
  SVChatPicture::copiedChatMessage().reset();
}

TEST_F(SVChatViewControllerActionsTest, ANameCardIsSentOnlyAfterYes) {
  auto screen = open(0, person(106));
  // A posted card, the question it should raise, and the group type expected for it: 101 for a
  // friend, 102 for a public account.
  struct Case {
    std::shared_ptr<rt::Object> card;
    std::string question;
    std::string groupType;
  };
  auto bob = SVModel::makeWithDictionary<SVFriendModel>({{"userId", "12"}, {"userName", "Bob"}, {"avatar", "a.png"}});
  const std::vector<Case> cases = {{bob, "确定要发送Bob的名片到当前聊天?", "101"},
                                   {account(77), "确定要发送Kelpa的名片到当前聊天?", "102"}};
  for (const auto& c : cases) {
    rt::NotificationCenter::defaultCenter().postNotificationName("GetNameCard", c.card);
    // Read without draining the run loop first, so the alert has to be up by the time the post
    // returns.
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), c.question);
    ASSERT_TRUE(alert->tapButtonWithTitle("否"));
    rt::RunLoop::main().drain();
    EXPECT_TRUE(screen->chatDataArray->empty()) << "no: nothing sent";
    // The group type is noted when the card arrives and not on confirmation, so it is present even
    // after a refusal.
    EXPECT_EQ(screen->careDic()["groupType"], c.groupType);

    // The refusal ended the first offer, so the same card is posted again to test the confirming
    // answer.
    rt::NotificationCenter::defaultCenter().postNotificationName("GetNameCard", c.card);
    ASSERT_TRUE(ui::AlertView::topVisibleAlert()->tapButtonWithTitle("是"));
    rt::RunLoop::main().drain();
    auto last = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->contentType, 10);
    // The number sent in the card is the same group type, held as text in careDic and as an
    // integer here.
    EXPECT_EQ(last->chatCard.groupOrClassType, std::stoi(c.groupType));
    // Emptied so that the next case can again expect no rows after its refusal; the reload keeps
    // the table in step with the array.
    screen->chatDataArray->clear();
    screen->tableView()->reloadData();
  }
  rt::NotificationCenter::defaultCenter().postNotificationName("GetNameCard", std::make_shared<MessageData>());
  EXPECT_FALSE(ui::AlertView::topVisibleAlert()) << "another object is ignored";
}

// Opens account 601 as a conversation of kind 6, with a strip of three menu buttons, and adds
// helpers that find buttons by position.
class PublicMenuScreenTest : public SVChatViewControllerActionsTest {
 protected:
  std::shared_ptr<SVChatViewController> openAccount() {
    // The positions matter to the tests: 0 is a click item, 1 opens a page, and 2 holds a submenu
    // whose first entry is a click item with the key WORK.
    const rt::Json menus = rt::Json::array({
        {{"name", "签到"}, {"type", "click"}, {"key", "SIGN"}},
        {{"name", "官网"}, {"type", "view"}, {"url", "http://kelpa.example/"}},
        {{"name", "更多"},
         {"subButton",
          rt::Json::array({{{"name", "作业"}, {"type", "click"}, {"key", "WORK"}},
                           {{"name", "帮助"}, {"type", "view"}, {"url", "http://kelpa.example/help"}},
                           {{"name", "其他"}, {"type", "other"}}})}},
    });
    return open(6, account(601, menus));
  }
  std::shared_ptr<ui::Button> stripButton(const std::shared_ptr<SVChatViewController>& screen, int index) {
    auto bar = screen->textInputView()->publicNumberTextView();
    if (!bar) return nullptr;
    // Strip buttons are told apart by consecutive tags, so index 2 is kFirstMenuTag + 2. The
    // result is null when the screen has no public-account bar.
    return std::dynamic_pointer_cast<ui::Button>(bar->pulicNumberView->viewWithTag(SVChatViewController::kFirstMenuTag + index));
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // Counts just the buttons among the submenu's subviews, in their order, and gives null past the
  // end. A submenu must be open, as currentMenu() is dereferenced.
  std::shared_ptr<ui::Button> subButton(const std::shared_ptr<SVChatViewController>& screen, int index) {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (const auto& sub : screen->currentMenu()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(sub)) buttons.push_back(b);
    return index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)] : nullptr;
  }
  bool eventStored(const std::string& key) {
    // Looks at the newest stored message alone, so a later message in the conversation would hide
    // the event.
    auto m = newestIn(601, 6);
    return m && m->contentType == 9 && m->chatEven.strEventKey == key;
  }
};

TEST_F(PublicMenuScreenTest, ASubMenuOpensAboveItsButtonAndClosesOnTheSameOrAnother) {
  auto screen = openAccount();
  auto third = stripButton(screen, 2);
  ASSERT_TRUE(third);
  tap(third);
  ASSERT_TRUE(screen->currentMenu());
  const double w = third->frame().size.width;
  const double H = screenHeight();
  const ui::Rect frame = screen->currentMenu()->frame();
  // Centres the 96-point menu on the third button, which starts two button widths in, and adds 43.
  // With w at 90 that is -3 + 180 + 43 = 220.
  EXPECT_DOUBLE_EQ(frame.origin.x, (w - 96) / 2 + w * 2 + 43);
  // With a height of 145 the menu's lower edge lies at H - 55.
  EXPECT_EQ(frame.origin.y, H - 200);
  EXPECT_EQ(frame.size, (ui::Size{96, 145}));
  EXPECT_EQ(screen->currentBtn(), third);

  tap(third);
  EXPECT_FALSE(screen->currentMenu()) << "the same button closes it";

  tap(third);
  // Held separately, since currentMenu() may no longer return this menu once another button is
  // tapped, and its removal from the view is what gets checked.
  auto opened = screen->currentMenu();
  ASSERT_TRUE(opened);
  tap(stripButton(screen, 0));  // another button: closes, then acts on its item
  EXPECT_FALSE(opened->superview());
  EXPECT_TRUE(screen->clickView() && screen->clickView()->superview()) << "the first item acted at once";

  tap(third);
  ASSERT_TRUE(screen->currentMenu());
  tap(screen->textInputView()->publicNumberTextView()->ChangeButton);
  EXPECT_FALSE(screen->currentMenu()) << "switching to the keyboard closes it";
}

TEST_F(PublicMenuScreenTest, ClickItemsSendAnEventAndWaitForTheReplyViewItemsOpenAPage) {
  auto screen = openAccount();
  tap(stripButton(screen, 2));
  ASSERT_TRUE(screen->currentMenu());
  tap(subButton(screen, 0));
  EXPECT_FALSE(screen->currentMenu()) << "an item that acted closes the menu";
  auto notice = screen->clickView();
  ASSERT_TRUE(notice && notice->superview());
  std::string text;
  // Keeps the text of the last label found, which relies on the notice having one label that
  // matters.
  for (const auto& sub : notice->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) text = label->text();
  EXPECT_EQ(text, "消息接收中");
  EXPECT_EQ(notice->frame(), (ui::Rect{40, screenHeight() - 105, 240, 40}));
  ASSERT_TRUE(pumpUntil([&] { return eventStored("WORK"); })) << "one event with the item's key";

  // The account's reply takes the notice off at once.
  auto reply = std::make_shared<MessageData>();
  // Sender 601 and the kind and group id in the notice match the open conversation. Nothing is
  // stored for this reply; the notification alone must take the notice off.
  reply->userId = 601;
  reply->msgContent = "已收到";
  rt::NotificationCenter::defaultCenter().postNotificationName(SVCHChatDbOperation::kNewMessageNotification, reply,
                                                                {{"para", {{"type", 6}, {"groupId", 601}}}});
  rt::RunLoop::main().drain();
  EXPECT_FALSE(notice->superview());

  // Without a reply it goes after 10 s.
  tap(stripButton(screen, 0));
  ASSERT_TRUE(pumpUntil([&] { return eventStored("SIGN"); }));
  ASSERT_TRUE(screen->clickView()->superview());
  // The two steps add up to 10.1 s, so the notice is checked just before and just after the 10 s
  // limit.
  advance(9.9);
  EXPECT_TRUE(screen->clickView()->superview());
  advance(0.2);
  EXPECT_FALSE(screen->clickView()->superview());

  // Button 1 is a view item: tapping it puts a web page on top of the navigation stack, with the
  // item's name as title and its url loaded first.
  tap(stripButton(screen, 1));
  auto page = std::dynamic_pointer_cast<SVMenuWebViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->pageURL, "http://kelpa.example/");
  EXPECT_EQ(page->pageTitle, "官网");
  ASSERT_FALSE(page->webView()->loads().empty());
  EXPECT_EQ(page->webView()->loads()[0].request.url, "http://kelpa.example/");
}

}  // namespace
