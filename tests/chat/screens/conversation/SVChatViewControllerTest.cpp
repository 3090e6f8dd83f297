// The conversation screen opened as its openers open it: its first page and
// older pages, date rows, row heights from the bubbles' measured content,
// titles and read-only conversations, the send-status check, live updates
// (received messages, offline batches, clears, renames, send results) and a
// rendered picture of a conversation holding every kind of bubble.

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/store/SVCHChatDbOperation.h"
#include "common/navigation/InformationScreenInputs.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/Button.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVDiscussionMember.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kNow;

// Adds to the shared conversation fixture the two things a live screen reacts to: a finger pulling
// for older messages and a message coming in. The pull is split in two so that a test can act
// between the reading of a page and its display.
class SVChatViewControllerTest : public ConversationTest {
 protected:
  // Drags the table down past its top, as a finger pulling for older
  // messages, until the page has been read (its pause not yet over).
  bool startPull(const std::shared_ptr<SVChatViewController>& screen) {
    auto table = screen->tableView();
    // A newly opened table rests on its last row, so its offset is nearly the whole content
    // height. Dragging by the full height plus 400 points goes past the top from wherever the
    // table stands.
    table->simulateDrag({0, table->contentSize().height + 400});
    rt::RunLoop::main().drain();
    // A pull ends its first phase in one of two ways: the loading view animates while the pause
    // runs, or the spinner has left the table because nothing older exists. Waiting for the
    // animation alone would time out in the second case.
    return pumpUntil([&] { return screen->loadingView()->isAnimating() || !screen->spinnerInTable(); });
  }
  // A whole pull: the page read, the pause over, the page shown.
  bool pullToTop(const std::shared_ptr<SVChatViewController>& screen) {
    // Counts date rows as well as messages. The check at the end accepts an equal count, because a
    // pull that finds nothing older leaves the rows alone; callers therefore count messages
    // themselves to prove that a page came.
    const std::size_t before = screen->chatDataArray->size();
    if (!startPull(screen)) return false;
    advance(SVChatViewController::kPagingDelay);
    return screen->chatDataArray->size() >= before;
  }
  // A received text of the conversation, stored and announced as the
  // incoming pipeline does.
  std::shared_ptr<MessageData> receive(const std::shared_ptr<SessionHistory>& session, int32_t from,
                                       const std::string& text) {
    // The time is read from the runtime's clock rather than fixed at kNow, so a test that advances
    // the clock before receiving gets a later message and, when the gap is long enough, a date
    // row.
    auto m = std::make_shared<MessageData>();
    m->sessionID = session->autoID;
    m->userId = from;
    m->creatTime = rt::Clock::shared().wallNow().time_since_epoch() / std::chrono::seconds(1);
    m->msgContent = text;
    m->chatMsgTextInfo.strContent = text;
    (void)m->addMessageData();
    // The message is in the store before it is announced. Both type and groupId are 0 here, so a
    // one-to-one message is placed by its sender alone; compare the own message from another
    // device, which names its peer in groupId.
    rt::NotificationCenter::defaultCenter().postNotificationName(SVCHChatDbOperation::kNewMessageNotification, m,
                                                                  {{"para", {{"type", 0}, {"groupId", 0}}}});
    rt::RunLoop::main().drain();
    return m;
  }
  static std::string backTitle(const std::shared_ptr<SVChatViewController>& screen) {
    auto item = screen->navigationItem()->leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    return button ? button->titleForState(ui::ControlStateNormal).value_or("") : "";
  }
};

// Follows the paging down to the oldest message. With 30 stored, the screen opens on m15 to m29,
// the first pull adds m5 to m14, the second adds the five left, and the third finds none.
TEST_F(SVChatViewControllerTest, OpensOnTheNewestFifteenAndPagesBackByTenUntilNothingIsLeft) {
  auto session = conversation(77, 0, "Bob");
  // Odd messages come from 77 and even ones from the user. Steps of 1000 s exceed the ten minutes
  // that call for a date row, so 15 messages make 30 rows.
  for (int i = 0; i < 30; ++i) stored(session, kNow - 30000 + i * 1000, "m" + std::to_string(i), i % 2 ? 77 : 0);
  auto screen = open(0, person(77));

  EXPECT_EQ(messageCount(*screen), 15u);
  auto texts = rowTexts(*screen);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "date");
  EXPECT_EQ(texts.back(), "m29");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "date"), 15) << "messages 1000 s apart each get a date row";
  EXPECT_TRUE(screen->spinnerInTable());
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 30);
  // The largest offset the table can have without overscrolling: content height less the visible
  // height.
  const double bottom = screen->tableView()->contentSize().height - screen->tableView()->bounds().size.height;
  EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y, bottom) << "opened on its last row";

  ASSERT_TRUE(pullToTop(screen));
  EXPECT_EQ(messageCount(*screen), 25u);
  // Index 0 is the date row of the oldest message shown, so index 1 is that message: 15 - 10 gives
  // m5.
  EXPECT_EQ(rowTexts(*screen)[1], "m5");
  // The row that was first before the page stays at the top of the view.
  const auto keptTop = screen->tableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(20, 0)).minY();
  // Ten older messages bring ten date rows, so the row that was at index 0 is now at index 20. The
  // offset has to move down by the height of those twenty rows, or the text being read would jump.
  EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y, keptTop);

  ASSERT_TRUE(pullToTop(screen));
  EXPECT_EQ(messageCount(*screen), 30u);
  EXPECT_EQ(rowTexts(*screen)[1], "m0");

  // The helper still reports success here, because its row count is unchanged. What shows the end
  // of the history is the spinner leaving and its 30-point header closing to 0.
  ASSERT_TRUE(pullToTop(screen));
  EXPECT_EQ(messageCount(*screen), 30u) << "nothing older: the rows stay";
  EXPECT_FALSE(screen->spinnerInTable());
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 0) << "the spinner is gone for good";
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
}

// Texts of growing length, so that rows differ in height.
std::string wordsOf(int count, const std::string& tail) {
  // A count of 0 gives the tail alone, and wordsOf(2, "x") gives "word word x". The tail keeps
  // each text recognisable when rows are compared.
  std::string text;
  for (int i = 0; i < count; ++i) text += "word ";
  return text + tail;
}

// Two changes overlap here: a page already read but not yet shown, and a new message at the
// bottom. Neither may overwrite the other, and the rows already on screen must keep their objects
// and heights.
TEST_F(SVChatViewControllerTest, APageGoesAboveTheRowsShownAndKeepsARowThatCameDuringItsPause) {
  auto session = conversation(78, 0, "Bob");
  // Message i has 3 * i words, so the pages differ in height from each other and from row to row.
  // An offset worked out from an assumed row height would miss the kept row below.
  for (int i = 0; i < 30; ++i) stored(session, kNow - 30000 + i * 1000, wordsOf(i * 3, std::to_string(i)), i % 2 ? 78 : 0);
  auto screen = open(0, person(78));
  // A copy, since the screen's own array changes during the pull. It keeps the row pointers of the
  // first page for the comparison by identity further down.
  const SVChatViewController::Rows shown = *screen->chatDataArray;
  expectRowsMeasuredAfresh(*screen);

  ASSERT_TRUE(startPull(screen));
  // Receiving drains the run loop but does not move the clock, so the paging pause is still
  // running when the new row is appended.
  receive(session, 78, "arrived during the pause");
  advance(SVChatViewController::kPagingDelay);

  // 15 from opening, 10 from the page and 1 received.
  EXPECT_EQ(messageCount(*screen), 26u);
  const auto& rows = *screen->chatDataArray;
  // The page (10 messages, each with its date row), the rows shown before as
  // the same row objects, then the new row with its date row.
  ASSERT_EQ(rows.size(), 20 + shown.size() + 2);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), rows.begin() + 20));
  EXPECT_EQ(rowTexts(*screen).back(), "arrived during the pause");
  // The oldest message now shown is number 5, which was stored with 3 * 5 = 15 words.
  EXPECT_EQ(rowTexts(*screen)[1], wordsOf(15, "5"));
  expectRowsMeasuredAfresh(*screen);
  const auto keptTop = screen->tableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(20, 0)).minY();
  EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y, keptTop) << "the row first before the page stays on top";

  // The five oldest messages are all that is left, and the received one stays: 26 + 5 = 31.
  ASSERT_TRUE(pullToTop(screen));
  EXPECT_EQ(messageCount(*screen), 31u);
  expectRowsMeasuredAfresh(*screen);
}

// A page waiting out its pause is still to be inserted when the clear arrives. The clear has to
// cancel that insertion as well as empty the rows, and still leave the table scrollable with its
// loading view stopped.
TEST_F(SVChatViewControllerTest, AClearDuringThePagingPauseDropsThePage) {
  auto session = conversation(79, 0, "Bob");
  for (int i = 0; i < 30; ++i) stored(session, kNow - 30000 + i * 1000, "m" + std::to_string(i));
  auto screen = open(0, person(79));

  ASSERT_TRUE(startPull(screen));
  rt::NotificationCenter::defaultCenter().postNotificationName("ChatMessageDidClearedNotification");
  // Moves past the moment at which the page would have been shown. Checking before this would
  // prove only that the clear emptied the list, not that the page stays away.
  advance(SVChatViewController::kPagingDelay);

  EXPECT_TRUE(screen->chatDataArray->empty()) << "the cleared rows do not come back with the page";
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(screen->loadingView()->isAnimating());
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
}

// A row's height must follow its content through three changes: an edited text, a changed status
// and a picture whose file comes late. The messages are seconds apart, so one date row heads them:
// index 1 is the user's text, 2 the reply and 3 the picture.
TEST_F(SVChatViewControllerTest, RowHeightsFollowARowEditedInPlaceItsStatusAndItsArrivingPicture) {
  auto session = conversation(80, 0, "Bob");
  auto mine = stored(session, kNow - 30, "short");
  stored(session, kNow - 20, "a reply from Bob", 80);
  auto picture = std::make_shared<MessageData>();
  picture->sessionID = session->autoID;
  picture->userId = 80;
  picture->creatTime = kNow - 10;
  picture->contentType = 1;
  picture->msgSendStatus = 1;
  // The name is relative to the documents folder, where the file is written only near the end of
  // the test. The screen therefore opens with a picture row that has no file to measure.
  picture->chatMsgMediaInfo.strMediaName = "mediaCache/arriving";
  picture->chatMsgMediaInfo.strMediaUrl = "10.0.0.1:80|k1";
  ASSERT_NE(picture->addMessageData(), 0);
  auto screen = open(0, person(80));
  ASSERT_EQ(messageCount(*screen), 3u);
  expectRowsMeasuredAfresh(*screen);
  auto table = screen->tableView();
  auto heightOf = [&](int row) { return table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)).size.height; };
  // The edit must be made on the object the screen holds in its array, because that is the one the
  // table measures. The message returned when it was stored is used later only to look up its row
  // in the database.
  auto mineShown = std::dynamic_pointer_cast<MessageData>((*screen->chatDataArray)[1]);
  ASSERT_TRUE(mineShown);
  ASSERT_EQ(mineShown->msgContent, "short");
  const double shortHeight = heightOf(1);

  // The text edited in place, its measured size dropped with it.
  mineShown->msgContent = wordsOf(40, "long");
  mineShown->chatMsgTextInfo.strContent = mineShown->msgContent;
  mineShown->msgRect.reset();
  mineShown->msgViewRect.reset();
  // The reload has to measure the row again: its text has gone from one word to forty-one.
  screen->operationSuccessedAndReloadTableView();
  expectRowsMeasuredAfresh(*screen);
  EXPECT_GT(heightOf(1), shortHeight);

  // A failed send result changes the row's status.
  rt::NotificationCenter::defaultCenter().postNotificationName("changeSendfailStatus", storedRow(*mine));
  EXPECT_EQ(mineShown->msgSendStatus, 2);
  screen->operationSuccessedAndReloadTableView();
  expectRowsMeasuredAfresh(*screen);

  // The picture's file arrives: its row takes the picture's size.
  const double placeholderHeight = heightOf(3);
  const auto folder = rt::Home::shared().documents() / "mediaCache";
  std::filesystem::create_directories(folder);
  // A solid picture of 300 by 500 pixels, encoded as a real PNG so that the row can read its size
  // from the file.
  auto image = ui::Image::fromArgb32(300, 500, std::vector<std::uint32_t>(300u * 500u, 0xFF3366CCu));
  auto png = ui::ImageCodec::encodePng(*image);
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(rt::Files::writeAtomically((folder / "arriving").string(), *png).ok());
  // The finished download names the same media as the stored picture message, which ties the file
  // to its row.
  auto downloaded = SVMediaChatMessageModel::create(1);
  downloaded->mediaName = "mediaCache/arriving";
  screen->fileDownSuccessed(downloaded);
  expectRowsMeasuredAfresh(*screen);
  EXPECT_NE(heightOf(3), placeholderHeight);
}

// The threshold counts entries, not messages, and the date row is an entry: 13 messages make 14
// entries and no spinner, 14 make 15 and get the 30-point header. An empty conversation has
// neither a date row nor a spinner.
TEST_F(SVChatViewControllerTest, AFirstPageShorterThanFifteenEntriesLeavesNoSpinnerRoom) {
  struct Case {
    int messages;  // one date row heads them all (they are 10 s apart)
    double header;
  };
  int32_t id = 500;
  for (const Case c : {Case{13, 0}, Case{14, 30}, Case{0, 0}}) {
    // Each case takes the next id, so it opens a conversation of its own and the messages of the
    // case before cannot be counted in.
    auto session = conversation(++id, 0);
    for (int i = 0; i < c.messages; ++i) stored(session, kNow - 200 + i * 10, "t" + std::to_string(i));
    auto screen = open(0, person(id));
    EXPECT_EQ(screen->chatDataArray->size(), c.messages ? static_cast<std::size_t>(c.messages) + 1 : 0u);
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, c.header) << c.messages << " messages";
  }
}

// A voice row has a fixed height: 76 when another person sent it in a group, discussion or class,
// 56 when the user sent it or the conversation is one-to-one. A text row takes the measured height
// of its bubble.
TEST_F(SVChatViewControllerTest, RowHeightsComeFromTheBubblesAndTheVoiceRule) {
  struct Case {
    int32_t kind;
    int32_t from;  // 0: me
    int32_t contentType;
    double height;  // 0: the text bubble's measured height
  };
  const std::vector<Case> cases = {
      {1, 88, 2, 76}, {2, 88, 2, 76}, {4, 88, 2, 76}, {0, 88, 2, 56}, {1, 0, 2, 56}, {0, 0, 2, 56},
      {1, 88, 0, 0},  {0, 0, 0, 0},
  };
  int32_t id = 900;
  for (const auto& c : cases) {
    auto session = conversation(++id, c.kind);
    // Type 2 rows hold a duration and the others a text of 23 characters, long enough to wrap at
    // the bubble's width.
    auto m = stored(session, kNow - 10, c.contentType == 2 ? "00:03" : "一二三四五六七八九十一二三四五六七八九十一二三", c.from,
                    1, c.contentType);
    // The target carries the id under which the conversation was just stored, so the screen finds
    // the message. Only the class of the target changes with the kind.
    std::shared_ptr<ModelObject> target = c.kind == 0 ? person(id) : c.kind == 1 ? group(id)
                                        : c.kind == 2 ? discussion(id, "D") : schoolClass(id);
    auto screen = open(c.kind, target);
    ASSERT_EQ(screen->chatDataArray->size(), 2u);
    auto table = screen->tableView();
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).size.height, 40) << "date row";
    const double height = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)).size.height;
    if (c.height > 0) {
      EXPECT_EQ(height, c.height) << "kind " << c.kind << " from " << c.from;
    } else {
      // The text wraps over several lines of the metrics: the cell's bubble
      // has exactly the row's height.
      auto cell = std::dynamic_pointer_cast<SVChatTableViewCell>(
          table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
      // The cell is asked for its real bubble, so the height the table reserved is compared with
      // what is drawn, not with a number repeated in the test.
      ASSERT_TRUE(cell && cell->contentBubble());
      EXPECT_EQ(height, cell->contentBubble()->frame().size.height);
      // Taller than the 56 points of a plain voice row, which shows that the text really wrapped
      // and the comparison above was not made on a single line.
      EXPECT_GT(height, 56);
    }
  }
}

// The title comes from the target's name and falls back to its id when the name is missing: the
// person called "null" is shown as "7" and the unnamed discussion as "61". Kinds 8 and 9 have no
// target and carry fixed titles.
TEST_F(SVChatViewControllerTest, TitlesButtonsAndReadOnlyConversations) {
  // The stored member names would take the place of the id in the title of the unnamed discussion,
  // so they are removed before the cases run and set only for the last check.
  rt::UserDefaults::standard().removeObjectForKey("DiscussionMembers");
  conversation(61, 2, "");
  conversation(62, 2, "周末讨论");
  struct Case {
    int32_t kind;
    std::shared_ptr<ModelObject> target;
    int32_t mode;
    std::string title;
    bool rightButton;
    bool inputBar;
  };
  // The three rows opened with mode 101 have neither a right button nor an input bar. Kind 5 shows
  // that the two are separate: it has an input bar but no button.
  const std::vector<Case> cases = {
      {0, person(7, "Bob"), 100, "Bob", true, true},
      {0, person(7, "null"), 0, "7", true, true},
      {1, group(8, "Maths"), 0, "Maths", true, true},
      {2, discussion(61), 0, "61", true, true},
      {2, discussion(62), 0, "周末讨论", true, true},
      {4, schoolClass(9, "Class 3"), 101, "Class 3", false, false},
      {6, account(10), 0, "Kelpa", true, true},
      {8, nullptr, 101, "移动广播", false, false},
      {9, nullptr, 101, "校园公告", false, false},
      {5, nullptr, 0, "", false, true},
  };
  for (const auto& c : cases) {
    auto screen = open(c.kind, c.target, c.mode);
    EXPECT_EQ(screen->navigationItem()->title(), c.title) << c.kind;
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.rightButton) << c.kind;
    EXPECT_EQ(screen->textInputView() != nullptr, c.inputBar) << c.kind;
    const double H = screenHeight();
    // The table starts 64 points down and reaches the bottom of the screen, less the 45 points of
    // the input bar when there is one. A read-only conversation must not keep that strip empty.
    EXPECT_EQ(screen->tableView()->frame(), (ui::Rect{0, 64, 320, c.inputBar ? H - 45 - 64 : H - 64})) << c.kind;
    // Each case starts from the same host screen, so the conversations do not pile up on the
    // navigation stack.
    navigation->popToViewController(host, false);
    rt::RunLoop::main().drain();
  }
  rt::UserDefaults::standard().setObject("DiscussionMembers", "A、B");
  EXPECT_EQ(open(2, discussion(61))->navigationItem()->title(), "A、B") << "the picker's member names";
}

// Taps the button as a user would and reads what the detail page was given: the page type, the
// target object itself and, for kinds with members, the member list read from the local database.
TEST_F(SVChatViewControllerTest, TheRightButtonOpensTheDetailPageOfEachConversationKind) {
  auto lists = SVListDB::shareListDB();
  ASSERT_TRUE(lists);
  // One friend is stored under group 8 with type 1 and one under class 9 with type 4, and one
  // member under discussion 62. Each lookup must find exactly its own person, so a wrong id or
  // type shows up as a wrong count or a wrong userId.
  ASSERT_TRUE(lists->insertFriendWithFriend(SVFriendModel::createWithDictionary(
      {{"userId", "501"}, {"userName", "Ann"}, {"groupId", "8"}, {"groupOrClassType", 1}})));
  ASSERT_TRUE(lists->insertFriendWithFriend(SVFriendModel::createWithDictionary(
      {{"userId", "502"}, {"userName", "Ben"}, {"groupId", "9"}, {"groupOrClassType", 4}})));
  auto members = SVModel::make<SVDiscussionMembers>();
  members->items().push_back(SVDiscussionMember::createWithDictionary({{"userId", "503"}, {"groupId", "62"}}));
  ASSERT_TRUE(lists->insertDiscussionMembersWithDiscussionMembers(members));
  conversation(62, 2, "周末讨论");

  struct Case {
    int32_t kind;
    std::shared_ptr<ModelObject> target;
    int pageType;
    std::string title;
    std::string memberId;  // the one member handed over, when the kind has members
  };
  const std::vector<Case> cases = {
      {0, person(7, "Bob"), 9, "", ""},
      {1, group(8, "Maths"), 6, "群组详情", "501"},
      {2, discussion(62), 7, "讨论组详情", "503"},
      {4, schoolClass(9, "Class 3"), 5, "班级详情", "502"},
      {6, account(10), 8, "公众号详情", ""},
  };
  for (const auto& c : cases) {
    auto screen = open(c.kind, c.target);
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item) << c.kind;
    touch->tapView(item->customView());
    rt::RunLoop::main().drain();
    auto top = navigation->topViewController();
    ASSERT_NE(top, screen) << c.kind;
    EXPECT_EQ(top->className(), "SVURInformationVC") << c.kind;
    // The inputs are read through the interface the pushed screen implements, so the test does not
    // depend on its concrete class.
    auto page = std::dynamic_pointer_cast<InformationScreenInputs>(top);
    ASSERT_TRUE(page) << c.kind;
    EXPECT_EQ(page->type, c.pageType) << c.kind;
    if (!c.title.empty()) {
      EXPECT_EQ(top->title(), c.title) << c.kind;
    }
    // Each kind hands its target over in a different field, and the same object is expected there,
    // not an equal copy. Persons and accounts share the model field.
    switch (c.kind) {
      case 0:
      case 6: EXPECT_EQ(page->model, c.target) << c.kind; break;
      case 1: EXPECT_EQ(page->groupInfo, c.target); break;
      case 2: EXPECT_EQ(page->discussion, c.target); break;
      case 4: EXPECT_EQ(page->classInfo, c.target); break;
    }
    if (!c.memberId.empty()) {
      // A discussion's members arrive in their own list, while groups and classes use the friends
      // list.
      auto list = c.kind == 2 ? page->members : page->friends;
      ASSERT_TRUE(list && list->count() == 1) << c.kind;
      EXPECT_EQ(rt::stringValue(rt::valueForKey(list->objectAtIndex(0)->toDictionary(), "userId")), c.memberId);
    }
    EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << c.kind;
    backToHost();
  }
}

// The age that counts is the age when the check runs, not at opening: 26 s becomes 31 s and fails,
// 20 s becomes 25 s and stays. The row already sent is the oldest of the three, and its status
// still must not change.
TEST_F(SVChatViewControllerTest, TheStatusCheckFailsOnlyRowsSendingForMoreThanThirtySeconds) {
  auto session = conversation(70, 0);
  auto recent = stored(session, kNow - 20, "recent", 0, 3);
  auto stale = stored(session, kNow - 26, "stale", 0, 3);
  auto sent = stored(session, kNow - 100, "sent", 0, 1);
  auto screen = open(0, person(70));
  ASSERT_EQ(messageCount(*screen), 3u);
  // Stops 0.1 s short of the check and then steps 0.2 s over it, which pins the moment to 5 s from
  // both sides.
  advance(4.9);
  EXPECT_EQ(storedRow(*stale)->msgSendStatus, 3) << "the check runs 5 s after opening";
  advance(0.2);
  EXPECT_EQ(storedRow(*stale)->msgSendStatus, 2) << "31 s old: failed and stored";
  EXPECT_EQ(storedRow(*recent)->msgSendStatus, 3) << "25 s old: still sending";
  EXPECT_EQ(storedRow(*sent)->msgSendStatus, 1);
}

// The gap to the stored message is 60 + 300 = 360 s in the first step, under ten minutes, so no
// date row is added. The second message comes 660 s after the first and gets one.
TEST_F(SVChatViewControllerTest, ReceivedMessagesAppendWithADateRowOnlyAfterTenMinutes) {
  auto session = conversation(71, 0);
  stored(session, kNow - 60, "old");
  auto screen = open(0, person(71));
  ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"date", "old"}));
  struct Step {
    double wait;  // seconds since the previous step
    std::string text;
    std::vector<std::string> tail;
  };
  for (const Step& s : {Step{300, "five minutes later", {"old", "five minutes later"}},
                        Step{660, "eleven minutes later", {"five minutes later", "date", "eleven minutes later"}}}) {
    advance(s.wait);
    receive(session, 71, s.text);
    auto texts = rowTexts(*screen);
    ASSERT_GE(texts.size(), s.tail.size());
    // Only the end of the list is compared, so each step checks what it appended together with the
    // row just before it.
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(s.tail.size()), texts.end()), s.tail) << s.text;
  }
  // The table must have been told of each appended row; its count would otherwise fall behind the
  // array.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(screen->chatDataArray->size()));

  // Another conversation's message is not shown here.
  auto other = std::make_shared<MessageData>();
  // The notification carries the same type and groupId as the messages accepted above, so the
  // sender is what has to keep it out.
  other->userId = 99;
  rt::NotificationCenter::defaultCenter().postNotificationName(SVCHChatDbOperation::kNewMessageNotification, other,
                                                                {{"para", {{"type", 0}, {"groupId", 0}}}});
  rt::RunLoop::main().drain();
  EXPECT_EQ(rowTexts(*screen).back(), "eleven minutes later");
}

// For the user's own messages the sender is the same in every conversation, so it cannot tell
// where they belong. The peer in groupId decides.
TEST_F(SVChatViewControllerTest, AnOwnMessageFromAnotherDeviceLandsOnlyInItsOwnConversation) {
  auto withBob = conversation(81, 0);
  auto withAnn = conversation(82, 0);
  auto screen = open(0, person(81, "Bob"));
  const std::size_t before = messageCount(*screen);
  // Sent by the signed-in user on another device: once to Ann, once to Bob.
  auto post = [&](const std::shared_ptr<SessionHistory>& session, int32_t peer, const std::string& text) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = session->autoID;
    m->userId = own;
    m->creatTime = kNow;
    m->msgContent = text;
    m->chatMsgTextInfo.strContent = text;
    (void)m->addMessageData();
    // Type and groupId are strings here, while the received messages above carry numbers. The
    // screen has to read both forms.
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVCHChatDbOperation::kNewMessageNotification, m, {{"para", {{"type", "0"}, {"groupId", std::to_string(peer)}}}});
    rt::RunLoop::main().drain();
  };
  post(withAnn, 82, "to Ann");
  EXPECT_EQ(messageCount(*screen), before) << "not in Bob's conversation";
  post(withBob, 81, "to Bob");
  ASSERT_EQ(messageCount(*screen), before + 1);
  EXPECT_EQ(rowTexts(*screen).back(), "to Bob");
}

// The batch is announced once, without a message object, so the screen has to fetch from the store
// what is newer than its last row.
TEST_F(SVChatViewControllerTest, AnOfflineBatchAppendsTheNewerRowsAndAClearEmptiesTheList) {
  auto session = conversation(72, 0);
  stored(session, kNow - 60, "before");
  auto screen = open(0, person(72));
  // Stored after the screen has opened and without a notification, so these rows are not on screen
  // until the batch is announced.
  stored(session, kNow - 5, "offline 1", 72);
  stored(session, kNow - 4, "offline 2", 72);
  rt::NotificationCenter::defaultCenter().postNotificationName(SVCHChatDbOperation::kLoadChatDataNotification);
  // Checked straight after posting, with no run loop turn between, so the rows must be appended
  // while the notification is delivered. At 55 s after the earlier message, no second date row is
  // due.
  EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"date", "before", "offline 1", "offline 2"}));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);

  rt::NotificationCenter::defaultCenter().postNotificationName("ChatMessageDidClearedNotification");
  EXPECT_TRUE(screen->chatDataArray->empty());
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

// Two screens listen to the same notification, and only the discussion whose id matches may take
// the new name. A notification without an id must match nothing.
TEST_F(SVChatViewControllerTest, ADiscussionRenameRetitlesOnlyThatDiscussion) {
  conversation(81, 2, "Old name");
  auto friendScreen = open(0, person(7, "Bob"));
  auto discussionScreen = open(2, discussion(81));
  ASSERT_EQ(discussionScreen->navigationItem()->title(), "Old name");
  struct Case {
    rt::Json userInfo;
    std::string title;
  };
  // The screens are shared by the cases, so the matching rename comes last; the two before it must
  // both leave the old name in place.
  for (const auto& c : {Case{{{"name", "Other"}, {"qunId", "82"}}, "Old name"},
                        Case{{{"name", "No id"}}, "Old name"},
                        Case{{{"name", "New name"}, {"qunId", "81"}}, "New name"}}) {
    rt::NotificationCenter::defaultCenter().postNotificationName("changeDiscussName", nullptr, c.userInfo);
    rt::RunLoop::main().drain();
    EXPECT_EQ(discussionScreen->navigationItem()->title(), c.title) << c.userInfo.dump();
    EXPECT_EQ(friendScreen->navigationItem()->title(), "Bob");
  }
}

// A send result is first written to the store and then announced. The screen must find its row by
// conversation and row id, copy the result into the object on show, and not write its own earlier
// copy back.
TEST_F(SVChatViewControllerTest, SendResultsMatchRowsByConversationAndWriteOnlyTheStatus) {
  auto mine = conversation(73, 0);
  auto other = conversation(74, 0);
  auto row = stored(mine, kNow - 10, "sending", 0, 3);
  auto twin = stored(other, kNow - 10, "other conversation", 0, 3);
  // Both rows are the first of their conversation and share an id. Matching by row id alone would
  // mark this screen's message as sent when the other one is.
  ASSERT_EQ(row->autoID, twin->autoID) << "row ids count per conversation";
  // The message id is emptied in the store before the screen opens, so the screen loads a copy
  // without one. If it later saved that copy whole, "server-1" would be lost.
  row->msgID = "";
  (void)SVChatDB::shareChatDB()->updateMessage(row);
  auto screen = open(0, person(73));
  ASSERT_EQ(messageCount(*screen), 1u);
  std::vector<std::string> posted;
  // Collects the status the screen announces for its own rows, so the test can tell a result that
  // was ignored from one that was handled.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVChatViewController::kStatusNotification, nullptr,
                                                      [&](const rt::Notification& n) {
                                                        posted.push_back(rt::stringValue(n.userInfo["isSuccess"]));
                                                      });
  // The core has written the other conversation's result: nothing here changes.
  auto otherResult = SVChatDB::shareChatDB()->recordSendResult(74, 0, twin->autoID, "server-2", 1, kNow);
  ASSERT_TRUE(otherResult);
  rt::NotificationCenter::defaultCenter().postNotificationName("changeSendSuccessedStatus", otherResult);
  EXPECT_TRUE(posted.empty());
  // The pointer is taken once and used for all later checks, so the row has to be updated in place
  // rather than replaced.
  auto shown = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  EXPECT_EQ(shown->msgSendStatus, 3);

  // This conversation's result: the row is sent, and the core's message id stays stored.
  auto result = SVChatDB::shareChatDB()->recordSendResult(73, 0, row->autoID, "server-1", 1, kNow - 2);
  ASSERT_TRUE(result);
  rt::NotificationCenter::defaultCenter().postNotificationName("changeSendSuccessedStatus", result);
  EXPECT_EQ(posted, (std::vector<std::string>{"1"}));
  EXPECT_EQ(shown->msgSendStatus, 1);
  EXPECT_EQ(shown->msgID, "server-1");
  EXPECT_EQ(storedRow(*row)->msgID, "server-1") << "the screen's older copy is not written over the core's";
  EXPECT_EQ(storedRow(*row)->msgSendStatus, 1);

  // A later failure carries no time and turns the sent row to status 2, while the message id from
  // the earlier result stays.
  auto failed = SVChatDB::shareChatDB()->recordSendResult(73, 0, row->autoID, "server-1", 2, std::nullopt);
  rt::NotificationCenter::defaultCenter().postNotificationName("changeSendfailStatus", failed);
  EXPECT_EQ(posted, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(shown->msgSendStatus, 2);
  EXPECT_EQ(storedRow(*row)->msgID, "server-1");
  // The observer writes into a local vector by reference, so it is removed while that vector still
  // exists.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Draws one message of each bubble kind in a single picture and checks that no row is blank. It is
// a check on presence, not on looks: the pixels are not compared with a reference.
TEST_F(SVChatViewControllerTest, AConversationOfEveryBubbleKindRendersToAPicture) {
  auto session = conversation(75, 1, "Maths");
  auto article = articleModel("期中考试安排", "请家长查看", "", "http://a");
  // The kind-specific content is filled in before the message is stored, because the screen reads
  // its rows from the database. Messages that need only text pass an empty function, which is
  // skipped.
  auto add = [&](int kind, int32_t from, const std::string& content, const std::function<void(MessageData&)>& fill) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = session->autoID;
    // All messages share one time, so a single date row heads them.
    m->creatTime = kNow - 100;
    m->userId = from == 0 ? own : from;
    m->msgType = 1001;
    m->contentType = kind;
    m->msgSendStatus = 1;
    m->msgContent = content;
    m->chatMsgTextInfo.strContent = content;
    if (fill) fill(*m);
    (void)m->addMessageData();
  };
  add(-1, 88, "以上是历史消息", {});
  add(0, 0, "你好 😀 [微笑]", {});
  add(0, 88, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", {});
  add(1, 88, "[图片]", [](MessageData& m) { m.chatMsgMediaInfo = mediaModel("mediaCache/none", "h:1|k"); });
  add(2, 0, "00:05", [](MessageData& m) { m.chatMsgMediaInfo = mediaModel("voice.mp3", "h:1|v", 5); });
  add(3, 88, "视频文件\n时间00:12", [](MessageData& m) { m.chatMsgMediaInfo = mediaModel("v.svpk", "h:1|d", 12); });
  add(5, 88, "", [&](MessageData& m) { m.chatArticles = articlesModel({article}); });
  add(6, 0, "位置分享", [](MessageData& m) { m.chatLocation = locationModel("北京市海淀区"); });
  add(8, 88, "", [](MessageData& m) { m.chatLinkInfo = linkModel("Kelpa", "家校沟通"); });
  add(10, 0, "", [](MessageData& m) { m.chatCard = cardModel("12345", "韩梅梅"); });
  add(14, 88, "", [](MessageData& m) { m.chatWork = noticeModel("数学作业", "完成第三章练习", 1412152205); });
  auto screen = open(1, group(75));
  ASSERT_EQ(messageCount(*screen), 11u);

  // The whole conversation in one picture: the table as tall as its content.
  auto table = screen->tableView();
  const double height = table->contentSize().height;
  // With the frame as tall as the content, every row lies inside the visible area and gets a cell;
  // at the usual height most of the conversation would be missing from the picture.
  table->setFrame({0, 0, 320, height});
  table->setBackgroundColor(ui::Color::rgb255(229, 229, 229));
  // The screen opened on its last row, so the table is put back to the top before it is laid out
  // and drawn.
  table->setContentOffset({0, 0});
  table->layoutIfNeeded();
  const std::string path = (rt::Home::shared().root() / "conversation.png").string();
  // At scale 1 a point is a pixel, so the row rectangles can be used below as pixel positions.
  ASSERT_TRUE(ui::ScreenRenderer::renderToPng(*table, path, 1).ok());
  auto png = ui::Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ((*png)->pixelWidth(), 320);
  EXPECT_EQ((*png)->pixelHeight(), static_cast<int>(height));
  // Must equal the colour given to the table above, since a pixel counts as ink when it differs
  // from it.
  const ui::Rgba background{229, 229, 229, 255};
  for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
    const ui::Rect r = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
    ASSERT_GT(r.size.height, 0) << row;
    int ink = 0;
    // Each second column is sampled, 160 pixels a line. A date row 40 points high gives 6400
    // samples, of which more than 50 must differ from the background.
    for (int py = static_cast<int>(r.minY()); py < static_cast<int>(r.maxY()); ++py)
      for (int px = 0; px < 320; px += 2) ink += (*png)->pixelAt(px, py) != background;
    EXPECT_GT(ink, 50) << "row " << row << " is blank";
  }
}

}  // namespace
