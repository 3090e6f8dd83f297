/*
 * Drives the chat manager against real stores inside a signed-in session and checks two outcomes
 * for its requests: what the report says and what the store then holds. The fixture writes rows
 * straight to the store, a test then asks the manager for a change, and the manager does the work
 * on its own queue and reports back to the queue that asked. Because nothing is finished when a
 * request returns, tests settle the manager before they read results. Later tests cover the edges
 * of that path: a screen that has gone, a session that ends with work pending, and a caller thread
 * without a queue.
 */
#include "chat/manager/ChatManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/screens/ChatScreens.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVDiscussionMember.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using chat::ChatManager;
using chat::ChatResult;

// What a completion heard: how often, on which thread, the last answer.
template <class Result>
struct Heard {
  // Adds up over every completion taken from this object, so a test that reuses one for several
  // requests compares against the running total.
  int calls = 0;
  // Starts true and can only fall to false, so one report off the main queue is remembered. It
  // means nothing while calls is still 0.
  bool onMain = true;
  Result last;
  // The returned function captures this, so the object must stay in place until the work it was
  // handed to has been settled. Each report overwrites last, which means a test must check one
  // answer before settling the next request.
  ChatManager::Completion<Result> completion() {
    return [this](const Result& result) {
      ++calls;
      onMain = onMain && rt::mainQueue()->isCurrent();
      last = result;
    };
  }
};

// Rows made by the helpers carry the store's own ids: conversation() yields a row whose autoID
// message() uses as its sessionID, and the stored… lookups read the database again instead of
// trusting the object the test already holds.
class ChatManagerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerChatScreens();  // the relation side of the manager
    // A missing user becomes an empty string so that the assertion stops the test here. The id is
    // needed later to tell the user's own entry from the other members of a discussion.
    me_ = CurrentUser::currentUserId().value_or("");
    ASSERT_FALSE(me_.empty());
  }

  // The session owns the component and the local pointer is dropped on return, so the reference is
  // good only while that session lives.
  static ChatManager& manager() {
    auto session = UserSession::current();
    EXPECT_TRUE(session);
    return session->component<ChatManager>();
  }
  // Puts a conversation straight into the store without going through the manager. Peer and kind
  // together identify it, so the same peer number may be used under two kinds.
  static std::shared_ptr<SessionHistory> conversation(int32_t peer, ConversationKind kind, int32_t unread = 0,
                                                      const std::string& name = "") {
    auto row = std::make_shared<SessionHistory>();
    row->userId = peer;
    row->sessionType = toWire(kind);
    row->unreadMsg = unread;
    row->userName = name;
    row->msgContent = "last words";
    (void)row->toInsertSql();
    // A nonzero autoID after toInsertSql() shows that the insert took place; messages are filed
    // under this id.
    EXPECT_NE(row->autoID, 0);
    return row;
  }
  // Gives null when the store has no such row, which is how tests prove that a conversation was
  // deleted or never made.
  static std::shared_ptr<SessionHistory> storedRow(int32_t peer, ConversationKind kind) {
    return std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(peer, toWire(kind)));
  }
  // Stores a message with status 3 and isRead 1 unless told otherwise. A later status of 1 or
  // isRead of 0 can therefore only come from the manager's write.
  static std::shared_ptr<MessageData> message(const SessionHistory& in, const std::string& text,
                                              int32_t status = 3) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = in.autoID;
    m->userId = in.userId;
    m->msgType = 1;
    m->msgID = "server-" + text;
    m->msgContent = text;
    m->msgSendStatus = status;
    m->isRead = 1;
    m->creatTime = 1700000000;
    EXPECT_NE(m->addMessageData(), 0);
    return m;
  }
  static std::shared_ptr<MessageData> storedMessage(const MessageData& m) {
    return std::dynamic_pointer_cast<MessageData>(
        SVChatDB::shareChatDB()->queryMessageDataWithAutoID(m.sessionID, m.autoID));
  }
  // Lets every queued piece of work run and its report arrive.
  static void settleManager() {
    // The order matters: the queued work has to finish first, because it is what posts the reports
    // that draining the main loop then delivers. Draining first could return before a report had
    // been posted.
    manager().waitForQueuedWork();
    rt::RunLoop::main().drain();
  }

  std::string me_;
};

TEST(ChatManagerNames, ADiscussionIsNamedFromItsOtherMembers) {
  using Members = std::vector<std::pair<std::string, std::string>>;
  // User 5 is left out and the remaining names are joined in their given order, so A, B, C becomes
  // B、C.
  EXPECT_EQ(ChatManager::discussionName({{"5", "A"}, {"6", "B"}, {"7", "C"}}, "5"), "B、C");
  EXPECT_EQ(ChatManager::discussionName({{"5", "A"}}, "5"), "A") << "a single member, even me";
  // With no members there is no name at all, which is kept distinct from an empty name.
  EXPECT_EQ(ChatManager::discussionName(Members{}, "5"), std::nullopt);
}

TEST_F(ChatManagerTest, MarkingReadWritesTheStoreAnnouncesAndReportsOnceOnTheCallersQueue) {
  conversation(701, ConversationKind::Group, 4);
  // Same peer number, other kind: it catches a write that selects by peer alone.
  conversation(701, ConversationKind::Discussion, 2);
  // Set up before the request so that the change notification cannot be missed.
  ChatPostings postings({SessionHistory::kChangeNotification});
  Heard<ChatResult> heard;
  manager().markConversationRead(ConversationKind::Group, 701, heard.completion());
  // The test runs on the main thread and has not pumped its loop yet, so a count above 0 here
  // would mean the completion was called from inside the request or from another thread.
  EXPECT_EQ(heard.calls, 0) << "nothing reported before the caller's queue runs";
  ASSERT_TRUE(postings.pumpUntil(SessionHistory::kChangeNotification));
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return heard.calls > 0; }, std::chrono::seconds(5)));
  // Settles once more after the first report, so that a second one would be counted by the next
  // check.
  settleManager();
  EXPECT_EQ(heard.calls, 1);
  EXPECT_TRUE(heard.onMain);
  EXPECT_TRUE(heard.last.ok);
  EXPECT_EQ(storedRow(701, ConversationKind::Group)->unreadMsg, 0);
  EXPECT_EQ(storedRow(701, ConversationKind::Discussion)->unreadMsg, 2) << "only that kind's conversation";
}

TEST_F(ChatManagerTest, ASendStatusWritesOnlyTheStatusAndTheReadFlag) {
  auto in = conversation(702, ConversationKind::Person);
  auto sent = message(*in, "hello");
  // The copy shares the stored message's ids but has different text and server id. Only its ids go
  // to the manager, and the row must keep the stored values.
  auto stale = sent->mutableCopy();
  stale->msgID = "";  // the screen's older copy
  stale->msgContent = "edited on screen";
  Heard<ChatResult> heard;
  manager().setMessageSendStatus(stale->sessionID, stale->autoID, 1, heard.completion());
  settleManager();
  ASSERT_EQ(heard.calls, 1);
  EXPECT_TRUE(heard.last.ok);
  auto row = storedMessage(*sent);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->msgSendStatus, 1);
  EXPECT_EQ(row->isRead, 0);
  EXPECT_EQ(row->msgID, "server-hello") << "the server's id stays";
  EXPECT_EQ(row->msgContent, "hello");

  // Conversation id 0 belongs to no conversation, so the write fails and the failure arrives
  // through the completion like any other answer.
  manager().setMessageSendStatus(0, sent->autoID, 2, heard.completion());
  settleManager();
  EXPECT_FALSE(heard.last.ok) << "no conversation, no table";
  EXPECT_EQ(heard.last.error, ChatManager::kStoreFailed);
}

TEST_F(ChatManagerTest, DeletingAMessageClearingAndDroppingAConversation) {
  auto kept = conversation(703, ConversationKind::Group);
  auto first = message(*kept, "one");
  auto second = message(*kept, "two");
  Heard<ChatResult> heard;
  // One Heard serves all four requests of this test, hence the total of 4 at the end, failures
  // included.
  manager().deleteMessage(first->sessionID, first->autoID, heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok);
  EXPECT_FALSE(storedMessage(*first));
  EXPECT_TRUE(storedMessage(*second));

  manager().clearConversation(ConversationKind::Group, 703, heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok);
  EXPECT_FALSE(storedMessage(*second));
  auto cleared = storedRow(703, ConversationKind::Group);
  ASSERT_TRUE(cleared) << "clearing keeps the conversation";
  // The row began with "last words", so the empty text shows that clearing also resets the preview
  // in the conversation row.
  EXPECT_EQ(cleared->msgContent, "");

  manager().deleteConversation(ConversationKind::Group, 703, heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok);
  EXPECT_FALSE(storedRow(703, ConversationKind::Group));

  // The conversation was deleted just above, so this request finds no row and reports a failure.
  manager().clearConversation(ConversationKind::Group, 703, heard.completion());
  settleManager();
  EXPECT_FALSE(heard.last.ok) << "nothing to clear";
  EXPECT_EQ(heard.calls, 4);
}

TEST_F(ChatManagerTest, PinningFromTheListAndFromTheDetails) {
  auto listed = conversation(704, ConversationKind::Person);
  Heard<chat::ConversationResult> heard;
  manager().toggleConversationPinned(*listed, heard.completion());
  settleManager();
  ASSERT_TRUE(heard.last.ok);
  // institutionId holds the pin: 1 when pinned, 0 when not. The new value comes back in the
  // reported row.
  EXPECT_EQ(heard.last.row->institutionId, 1);
  EXPECT_EQ(listed->institutionId, 0) << "the caller's row is not touched off its queue";
  EXPECT_EQ(storedRow(704, ConversationKind::Person)->institutionId, 1);
  // Toggles the row from the report, which holds 1, and so ends at 0. The listed row still holds 0
  // and no longer matches the store.
  manager().toggleConversationPinned(*heard.last.row, heard.completion());
  settleManager();
  EXPECT_EQ(storedRow(704, ConversationKind::Person)->institutionId, 0);

  // The details pin a conversation that was never stored: it is made.
  manager().setConversationPinned(ConversationKind::Class, 70000005, true, "三年级", "a.png", heard.completion());
  settleManager();
  ASSERT_TRUE(heard.last.ok);
  auto made = storedRow(70000005, ConversationKind::Class);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->institutionId, 1);
  EXPECT_EQ(made->userName, "三年级");
  // Unpinning an unknown conversation succeeds because it is already not pinned, and it must not
  // leave a new row behind.
  manager().setConversationPinned(ConversationKind::Class, 70000006, false, "", "", heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok);
  EXPECT_FALSE(storedRow(70000006, ConversationKind::Class)) << "an unpin makes nothing";
}

TEST_F(ChatManagerTest, HidingAndReadingTheRecentList) {
  conversation(705, ConversationKind::Person, 3);
  auto unnamed = conversation(706, ConversationKind::Discussion);
  auto members = std::make_shared<SVDiscussionMembers>();
  // The user is a member too, and must be left out when the discussion is named: of Me and B only
  // B remains.
  members->addObject(rt::Json{{"userId", me_}, {"userName", "Me"}, {"groupId", "706"}});
  members->addObject(rt::Json{{"userId", "61"}, {"userName", "B"}, {"groupId", "706"}});
  ASSERT_TRUE(SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members));

  Heard<chat::RecentResult> read;
  manager().readRecentConversations(read.completion());
  settleManager();
  ASSERT_TRUE(read.last.ok);
  ASSERT_EQ(read.last.rows.size(), 2u);
  EXPECT_EQ(storedRow(706, ConversationKind::Discussion)->userName, "B") << "named and written back";

  Heard<ChatResult> hidden;
  // Hiding keeps the row in the store but sets isHidden and takes its unread count from 3 to 0.
  // The next read then returns one row instead of two.
  manager().hideConversations({*storedRow(705, ConversationKind::Person)}, hidden.completion());
  settleManager();
  EXPECT_TRUE(hidden.last.ok);
  auto row = storedRow(705, ConversationKind::Person);
  EXPECT_EQ(row->isHidden, 1);
  EXPECT_EQ(row->unreadMsg, 0);
  manager().readRecentConversations(read.completion());
  settleManager();
  ASSERT_EQ(read.last.rows.size(), 1u);
  EXPECT_EQ(read.last.rows.front()->autoID, unnamed->autoID);
}

// A one-to-one conversation begun before the relation lists arrived (no name,
// or its peer's id) is named from the lists when the recent list is read; a
// named one, or one whose peer no list knows, stays as it was.
TEST_F(ChatManagerTest, ReadingTheRecentListNamesConversationsBegunBeforeTheLists) {
  // The list holds peers 801, 802 and 803 but not 804, so each case below meets a different mix of
  // stored name and known member.
  auto teacher = SVFriendModel::createWithDictionary(
      {{"userId", "801"}, {"groupId", "5002"}, {"groupOrClassType", 4}, {"userName", "林老师"}});
  auto members = SVModel::make<SVFriendModels>();
  members->items().push_back(teacher);
  for (const char* peer : {"802", "803"}) {
    auto known = SVFriendModel::createWithDictionary(
        {{"userId", peer}, {"groupId", "5002"}, {"groupOrClassType", 4}, {"userName", "同学"}});
    members->items().push_back(known);
  }
  ASSERT_TRUE(SVListDB::shareListDB()->replaceMembersOfList("5002", 4, members));
  struct Case {
    int32_t peer;
    const char* stored;
    const char* read;
  } cases[] = {
      {801, "", "林老师"},       // no name yet
      {802, "802", "同学"},      // its peer's id
      {803, "小明的同学", "小明的同学"},  // a name of its own stays
      {804, "", ""},             // no list knows the peer
  };
  for (const auto& c : cases) conversation(c.peer, ConversationKind::Person, 0, c.stored);
  Heard<chat::RecentResult> read;
  manager().readRecentConversations(read.completion());
  settleManager();
  ASSERT_TRUE(read.last.ok);
  // Rows are matched by peer because the order of the list is not what is being tested. Both the
  // returned row and the stored one are checked.
  for (const auto& c : cases) {
    auto shown = std::find_if(read.last.rows.begin(), read.last.rows.end(),
                              [&](const auto& row) { return row->userId == c.peer; });
    ASSERT_NE(shown, read.last.rows.end()) << c.peer;
    EXPECT_EQ((*shown)->userName, c.read) << c.peer;
    EXPECT_EQ(storedRow(c.peer, ConversationKind::Person)->userName, c.read) << c.peer << " written back";
  }
}

TEST_F(ChatManagerTest, StoringADiscussionsMembersAddsTheLineFirstAndRenamingFollows) {
  auto members = std::make_shared<SVDiscussionMembers>();
  // These members carry no groupId. The query by "707" below finds them only if the manager files
  // them under the id it was given.
  members->addObject(rt::Json{{"userId", "61"}, {"userName", "B"}});
  members->addObject(rt::Json{{"userId", "62"}, {"userName", "C"}});
  Heard<ChatResult> heard;
  bool lineThere = false;
  // Reads the store from inside the report, since a check after settling could not tell whether
  // the line was written before or after the report went out.
  manager().storeDiscussionMembers("707", members, "你邀请B、C加入了讨论组", [&](const ChatResult& done) {
    heard.completion()(done);
    auto row = storedRow(707, ConversationKind::Discussion);
    lineThere = row && row->msgContent == "你邀请B、C加入了讨论组";
  });
  settleManager();
  ASSERT_EQ(heard.calls, 1);
  EXPECT_TRUE(heard.last.ok);
  EXPECT_TRUE(lineThere) << "the conversation opened from the report shows the line";
  auto stored = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId("707");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->count(), 2u) << "each member filed under the discussion";

  manager().renameDiscussion(ConversationKind::Discussion, 707, "周末", heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok);
  EXPECT_EQ(storedRow(707, ConversationKind::Discussion)->userName, "周末");
  // Group 808 was never stored, so the rename has nothing to change; it reports ok and creates no
  // row.
  manager().renameDiscussion(ConversationKind::Group, 808, "无", heard.completion());
  settleManager();
  EXPECT_TRUE(heard.last.ok) << "no conversation to rename is no failure";
  EXPECT_FALSE(storedRow(808, ConversationKind::Group));
}

// The screen that asked has gone when the answer comes: the write stays, the
// completion (holding the screen weakly) does nothing.
TEST_F(ChatManagerTest, AnAnswerAfterTheScreenClosedStillLandsInTheStore) {
  conversation(709, ConversationKind::Person, 5);
  struct Screen {
    int heard = 0;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weak = screen;
  manager().markConversationRead(ConversationKind::Person, 709, [weak](const ChatResult&) {
    if (auto alive = weak.lock()) ++alive->heard;
  });
  // Dropped before the main loop runs, so when the report is delivered the weak pointer can no
  // longer be locked.
  screen.reset();
  settleManager();
  EXPECT_EQ(storedRow(709, ConversationKind::Person)->unreadMsg, 0);
}

// Made before the manager, so it ends after it while the user's stores are
// still bound: it reads what the manager's end left in them.
struct EndProbe {
  explicit EndProbe(UserSession&) {}
  // Runs the check while the session is being torn down, the one moment when the manager has ended
  // and the stores can still be read.
  ~EndProbe() {
    if (check) check();
  }
  std::function<void()> check;
};

TEST_F(ChatManagerTest, TheEndOfTheSessionLosesNoQueuedWriteAndDropsTheReports) {
  auto in = conversation(710, ConversationKind::Person);
  std::vector<std::shared_ptr<MessageData>> sent;
  for (int i = 0; i < 40; ++i) sent.push_back(message(*in, "m" + std::to_string(i)));
  auto session = UserSession::current();
  ASSERT_NE(session, nullptr);
  // existing() looks without creating, whereas manager() would create the component and spoil the
  // order that the probe depends on.
  ASSERT_EQ(session->existing<ChatManager>(), nullptr) << "the probe must end after the manager";
  int stored = 0;
  session->component<EndProbe>().check = [&] {
    for (const auto& m : sent) {
      auto row = storedMessage(*m);
      // The messages were stored with status 3, so each 1 counted here was written by a queued
      // request.
      if (row && row->msgSendStatus == 1) ++stored;
    }
  };
  // Lets go of the test's own hold on the session, so that it cannot keep the session alive past
  // endCurrent().
  session.reset();
  int reports = 0;
  {
    auto& chat = manager();
    // Queues 40 writes without settling, so that work may still be pending when the session ends.
    for (const auto& m : sent) chat.setMessageSendStatus(m->sessionID, m->autoID, 1, [&](const ChatResult&) { ++reports; });
  }
  UserSession::endCurrent();  // logout: the manager ends with its session
  EXPECT_EQ(stored, 40) << "every queued write is in the store when the session's stores are let go";
  // Gives any report still waiting on the main loop its chance to run, so the count of 0 is not
  // just a matter of timing.
  rt::RunLoop::main().drain();
  EXPECT_EQ(reports, 0) << "reports to a session that ended are dropped";
}

TEST_F(ChatManagerTest, FromAThreadWithoutAQueueTheReportComesOnTheManagersQueue) {
  conversation(711, ConversationKind::Person, 1);
  // Fetched on the test's thread, so the other thread does nothing but make the request.
  auto& chat = manager();
  // Atomic because the manager's queue writes it while the test's thread reads it.
  std::atomic<bool> onManagersQueue = false;
  std::thread caller([&] {
    chat.markConversationRead(ConversationKind::Person, 711, [&](const ChatResult&) {
      onManagersQueue = rt::currentQueue() && rt::currentQueue()->name() == ChatManager::kQueueName;
    });
  });
  // Joining first makes sure the request has been queued before the wait below. No drain of the
  // main loop is needed, as the report runs on the manager's own queue.
  caller.join();
  chat.waitForQueuedWork();
  EXPECT_TRUE(onManagersQueue);
}

}  // namespace

TEST_F(ChatManagerTest, AFavouriteIsKeptOnceAndRemovedByItsTypeAndPath) {
  const std::string path = "mediaCache/kept.jpg";
  Heard<ChatManager::FavouriteResult> added;
  manager().addFavourite(3, path, "李雷", 20, added.completion());
  // Same type and path with another name and size: the answer is ok with alreadyStored set, and
  // the first call's name and size of 20 stay in the row.
  manager().addFavourite(3, path, "again", 9, added.completion());
  Heard<ChatManager::FavouriteResult> unnamed;
  manager().addFavourite(1, "", "", 0, unnamed.completion());
  settleManager();
  EXPECT_EQ(added.calls, 2);
  EXPECT_TRUE(added.last.ok);
  EXPECT_TRUE(added.last.alreadyStored) << "the second call found the first one's row";
  EXPECT_FALSE(unnamed.last.ok) << "a favourite needs a file";
  EXPECT_EQ(unnamed.last.error, ChatManager::kStoreFailed);
  ASSERT_EQ(ChatManager::favouritesFor(path), 1u);
  auto kept = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
  EXPECT_EQ((*kept)[0]->fileName, "李雷");
  EXPECT_EQ((*kept)[0]->fileSize, 20);

  // Only the favourite of the asked type goes; removing none is ok.
  Heard<ChatResult> removed;
  // The path matches but the type does not, 1 against the stored 3, so the row stays and the
  // answer is still ok.
  manager().removeFavourite(1, path, removed.completion());
  settleManager();
  EXPECT_TRUE(removed.last.ok);
  EXPECT_EQ(ChatManager::favouritesFor(path), 1u);
  manager().removeFavourite(3, path, removed.completion());
  settleManager();
  EXPECT_EQ(removed.calls, 2);
  EXPECT_EQ(ChatManager::favouritesFor(path), 0u);
}
