// The IM layer's receiving road with the real chat store under it: the root
// operation, the chat message centre and its message-store connection against
// the stand-in, with connections cut while pages, pushes and acknowledgements
// are under way. Whatever the cuts, every message ends up stored exactly once
// and the server holds nothing unacknowledged.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "chat/store/SVCHChatDbOperation.h"
#include "im/message/ChatMessageCoder.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/LinkStatus.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/log/Log.h"
#include "src/proto/WireValues.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/im/center/ChatCenterTestSupport.h"

namespace {

class ChatReceiveFaultTest : public ChatCenterFixture {
 protected:
  void SetUp() override {
    ChatCenterFixture::SetUp();
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    installChatStore();
    db_ = SVChatDB::shareChatDB();
    ASSERT_TRUE(db_->createUser("42"));
    // No entry host answers: start() only links the centre and the store.
    SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", 1);
    root_ = SVTcpRootOperation::sharedRootOperation();
    root_->start();
  }

  void seedOffline(int personal, int group) {
    backend_->directory().joinGroup(kUserID, 70000001);
    for (int i = 0; i < personal + group; ++i) {
      backend::ImStoredMessage stored;
      stored.senderUserId = 90 + i % 5;
      stored.messageType = 1001;
      stored.createTime = 1700000000 + i;
      if (i < personal) {
        stored.acceptors = {kUserID};
      } else {
        stored.groupId = 70000001;
        stored.groupType = 1;
      }
      stored.content = *ChatMessageCoder::encode(*text(0, kUserID, "offline " + std::to_string(i)));
      backend_->directory().saveMessage(stored);
    }
  }

  // A personal text for the user, kept by the stand-in; its id.
  std::string seedText(const std::string& content, int index) {
    backend::ImStoredMessage stored;
    stored.senderUserId = 90;
    stored.messageType = 1001;
    stored.createTime = 1700000000 + index;
    stored.acceptors = {kUserID};
    stored.content = *ChatMessageCoder::encode(*text(0, kUserID, content));
    return backend_->directory().saveMessage(stored);
  }

  // Runs an offline query until its group part ended with everything read.
  bool queryUntilAllRead(std::chrono::seconds bound) {
    ChatPostings posts({SVCHChatDbOperation::kLoadChatDataNotification});
    center_->requestQueryMessage();
    const bool done = rt::RunLoop::main().runUntil(
        [&] { return !posts.heard(SVCHChatDbOperation::kLoadChatDataNotification).empty() && allRead(); }, bound);
    return done && SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5));
  }

  // Fills the disk for the chat store: every conversation write fails, as
  // SQLite's do when the disk is full; false frees it again.
  void setDiskFull(bool full) {
    SQLiteConnection raw(SVDB::storeFolder("42") / "chat_42.sqlite");
    ASSERT_TRUE(raw.open());
    for (const char* event : {"INSERT", "UPDATE"}) {
      const std::string name = std::string("full_disk_") + event;
      ASSERT_TRUE(raw.executeUpdate(full ? "CREATE TRIGGER " + name + " BEFORE " + event +
                                               " ON t_session_history BEGIN SELECT RAISE(ABORT, "
                                               "'database or disk is full'); END"
                                         : "DROP TRIGGER " + name));
    }
  }

  // The stored personal message `id` as the server push would bring it.
  std::shared_ptr<SVTextChatMessaegModel> livePush(const std::string& id, const std::string& content) {
    auto m = text(0, kUserID, content);
    m->fromUserID = 90;
    m->setMessageID(id);
    return m;
  }

  // While the disk is full nothing is acknowledged; the failure is logged
  // once and shown as the link text. The refused messages come again in the
  // same session: by the retry after a refusal, or at once when a later
  // write succeeds (`byLiveWrite`).
  void fullDiskRound(bool byLiveWrite);

  size_t readCount() const {
    size_t read = 0;
    for (const auto& m : backend_->directory().messages()) read += m.read;
    return read;
  }

  // Message id -> how many rows hold it, over every message table.
  std::map<std::string, int> storedIds() {
    std::map<std::string, int> ids;
    SQLiteConnection raw(SVDB::storeFolder("42") / "chat_42.sqlite");
    if (!raw.open()) return ids;
    std::vector<std::string> tables;
    auto names = raw.executeQuery("select name from sqlite_master where type='table' and name like 't_message_data_%'");
    while (names && names->next()) tables.push_back(*names->stringForColumn("name"));
    names.reset();
    for (const auto& table : tables) {
      auto rows = raw.executeQuery("select msgID from " + table);
      while (rows && rows->next()) ++ids[rows->stringForColumn("msgID").value_or("")];
    }
    return ids;
  }

  bool allRead() const {
    for (const auto& m : backend_->directory().messages()) {
      if (!m.read) return false;
    }
    return true;
  }

  std::shared_ptr<SVChatDB> db_;
  std::shared_ptr<SVTcpRootOperation> root_;
};

// Every connection of the message store is cut after a few kilobytes, so
// pages, their acknowledgements and the next queries are cut at varying
// points; the module carries what was out over to the next connection.
TEST_F(ChatReceiveFaultTest, OfflinePagesCutAtAnyPointAreStoredOnceAndAllAcknowledged) {
  seedOffline(95, 23);
  ChatPostings posts({SVCHChatDbOperation::kLoadChatDataNotification});
  auto queryRound = [&](std::optional<uint64_t> cut, std::chrono::seconds bound) {
    backend::ImFaults faults;
    faults.cutAfterBytes = cut;
    backend_->messageStoreServer().setFaults(faults);
    const size_t loadsBefore = posts.heard(SVCHChatDbOperation::kLoadChatDataNotification).size();
    center_->requestQueryMessage();
    // The group query ends with "svloadChatData"; a query cut too often is
    // simply asked again in the next round.
    return rt::RunLoop::main().runUntil(
        [&] { return posts.heard(SVCHChatDbOperation::kLoadChatDataNotification).size() > loadsBefore && allRead(); },
        bound);
  };
  for (uint64_t cut : {2500u, 4100u, 7300u}) {
    if (queryRound(cut, std::chrono::seconds(4))) break;
  }
  if (!allRead()) {
    ASSERT_TRUE(queryRound(std::nullopt, std::chrono::seconds(20)));
  }
  backend_->messageStoreServer().setFaults({});
  ASSERT_TRUE(SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5)));
  const auto ids = storedIds();
  std::set<std::string> expected;
  for (const auto& m : backend_->directory().messages()) expected.insert(m.messageID);
  EXPECT_EQ(ids.size(), expected.size());
  for (const auto& id : expected) EXPECT_EQ(ids.count(id) ? ids.at(id) : 0, 1) << id;
  EXPECT_GE(backend_->messageStoreServer().receivedCount(wire::CommandId::GetMessage), 10u);
}

// Pushed messages arrive again after a reconnect (their acknowledgement was
// cut): each is stored once, and acknowledged once it is stored.
TEST_F(ChatReceiveFaultTest, PushesDeliveredAgainAfterACutAcknowledgementAreStoredOnce) {
  backend::ImFaults faults;
  faults.cutAtCommand = wire::value(wire::CommandId::ChangeMessageStatus);
  backend_->messageStoreServer().setFaults(faults);
  std::vector<std::shared_ptr<SVTextChatMessaegModel>> pushes;
  for (int i = 0; i < 30; ++i) {
    auto m = text(0, kUserID, "push " + std::to_string(i));
    m->fromUserID = 70 + i % 3;
    m->setMessageID("push-" + std::to_string(i));
    pushes.push_back(m);
    root_->receiveChatMessage(m, 2002);
  }
  ASSERT_TRUE(SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  backend_->messageStoreServer().setFaults({});
  // The server offers them again; they are kept already, so only acknowledged.
  for (const auto& m : pushes) root_->receiveChatMessage(m, 2002);
  ASSERT_TRUE(backend_->messageStoreServer().waitUntil([](const std::vector<backend::ImReceivedFrame>& frames) {
    size_t acks = 0;
    for (const auto& f : frames) acks += f.command == wire::value(wire::CommandId::ChangeMessageStatus);
    return acks >= 30;
  }));
  const auto ids = storedIds();
  ASSERT_EQ(ids.size(), 30u);
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
  int unread = 0;
  for (int from = 70; from < 73; ++from) {
    auto row = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(from, 0));
    ASSERT_TRUE(row);
    unread += row->unreadMsg;
  }
  EXPECT_EQ(unread, 30);
}

void ChatReceiveFaultTest::fullDiskRound(bool byLiveWrite) {
  rt::Clock::shared().setManual(true);  // the retry waits for the test's advance
  std::vector<std::string> errors;
  std::mutex logMutex;
  rt::Log::setObserver([&](rt::Log::Level level, const std::string& line) {
    std::lock_guard lock(logMutex);
    if (level == rt::Log::Level::Error) errors.push_back(line);
  });
  ChatPostings links({LinkStatus::kNotificationName});
  auto troubleShown = [&] {
    size_t shown = 0;
    for (const auto& n : links.heard(LinkStatus::kNotificationName)) {
      auto status = std::dynamic_pointer_cast<LinkStatus>(n.object);
      shown += status && status->title() == SVTcpRootOperation::kStoreTroubleTitle;
    }
    return shown;
  };
  setDiskFull(true);
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(seedText("offline " + std::to_string(i), i));
  const std::string pushed = seedText("pushed while full", 3);
  ids.push_back(pushed);

  center_->requestQueryMessage();
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return root_->storeRefusing() && troubleShown() == 1; },
                                           std::chrono::seconds(10)));
  root_->receiveChatMessage(livePush(pushed, "pushed while full"), 2002);
  ASSERT_TRUE(SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(readCount(), 0u) << "nothing refused is acknowledged";
  EXPECT_TRUE(storedIds().empty());
  EXPECT_EQ(troubleShown(), 1u) << "told once";
  rt::Log::flush();
  {
    std::lock_guard lock(logMutex);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.find("chat store") != std::string::npos; }),
              1)
        << "logged once";
  }
  rt::Log::setObserver({});

  setDiskFull(false);
  if (byLiveWrite) {
    const std::string later = seedText("a write that succeeds", 4);
    ids.push_back(later);
    root_->receiveChatMessage(livePush(later, "a write that succeeds"), 2002);
  } else {
    rt::Clock::shared().advance(SVTcpRootOperation::kStoreRetryDelay);
  }
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return allRead(); }, std::chrono::seconds(10)));
  ASSERT_TRUE(SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(root_->storeRefusing());
  const auto stored = storedIds();
  EXPECT_EQ(stored.size(), ids.size());
  for (const auto& id : ids) EXPECT_EQ(stored.count(id) ? stored.at(id) : 0, 1) << id;
}

TEST_F(ChatReceiveFaultTest, AFullDiskIsLoggedOnceShownAndWhatItRefusedComesBackByTheRetry) { fullDiskRound(false); }

TEST_F(ChatReceiveFaultTest, AFullDiskIsLoggedOnceShownAndWhatItRefusedComesBackWithTheNextWrite) {
  fullDiskRound(true);
}

// Ten texts of 450 KB make a page over the client's 4 MB frame limit: it is
// asked for again in smaller pages, and every message arrives.
TEST_F(ChatReceiveFaultTest, APageOverTheFrameLimitIsFetchedAgainInSmallerPages) {
  std::vector<std::string> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(seedText(std::string(450 * 1024, static_cast<char>('a' + i)), i));
  ASSERT_TRUE(queryUntilAllRead(std::chrono::seconds(30)));
  const auto stored = storedIds();
  EXPECT_EQ(stored.size(), ids.size());
  for (const auto& id : ids) EXPECT_EQ(stored.count(id) ? stored.at(id) : 0, 1) << id;
  EXPECT_TRUE(center_->skippedMessageIDs().empty());
}

// One 5 MB text before twenty others: it alone is over the limit, so it is
// skipped, recorded and reported, and the twenty behind it are delivered; the
// server holds nothing unread, so no later login stalls on it.
TEST_F(ChatReceiveFaultTest, AMessageOverTheFrameLimitIsSkippedAndReportedAndDeliveryGoesOn) {
  std::vector<std::string> logged;
  std::mutex logMutex;
  rt::Log::setObserver([&](rt::Log::Level level, const std::string& line) {
    std::lock_guard lock(logMutex);
    if (level == rt::Log::Level::Error) logged.push_back(line);
  });
  const std::string huge = seedText(std::string(5 * 1024 * 1024, 'h'), 0);
  std::vector<std::string> normal;
  for (int i = 1; i <= 20; ++i) normal.push_back(seedText("normal " + std::to_string(i), i));
  ASSERT_TRUE(queryUntilAllRead(std::chrono::seconds(30)));
  EXPECT_TRUE(recorder_->log.waitFor("skipped:" + huge));
  EXPECT_EQ(center_->skippedMessageIDs(), std::vector<std::string>{huge});
  const auto stored = storedIds();
  EXPECT_EQ(stored.size(), normal.size());
  EXPECT_FALSE(stored.contains(huge));
  for (const auto& id : normal) EXPECT_EQ(stored.count(id) ? stored.at(id) : 0, 1) << id;
  rt::Log::setObserver({});
  std::lock_guard lock(logMutex);
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [&](const std::string& line) { return line.find(huge) != std::string::npos; }),
            1);
}

}  // namespace
