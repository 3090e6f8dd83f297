#include "im/center/SVChatMessageCenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <mutex>

#include "im/core/tcp/SVSocket.h"
#include "im/file/FileReference.h"
#include "im/file/SVFileTransfer.h"
#include "im/message/ChatMessageCoder.h"
#include "im/module/message/SVMessageModule.h"
#include "im/module/message/PublicAccountEndpoints.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/center/ChatCenterTestSupport.h"
#include "tools/backend/http/routes/PublicAccountRoutes.h"
#include "tools/backend/im/ImFileService.h"
#include "tools/backend/im/UnansweredPort.h"

namespace {

using wire::CommandId;

class SVChatMessageCenterTest : public ChatCenterFixture {
 protected:
  size_t stored() const { return backend_->directory().messages().size(); }
  // Waits on the store's side for frames of one command. This works where the store gets a request
  // and never answers it, when the recorder would have nothing to wait for.
  bool storeReceived(CommandId command, size_t count = 1) {
    return backend_->messageStoreServer().waitUntil([&](const std::vector<backend::ImReceivedFrame>& frames) {
      return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const auto& f) {
               return f.command == wire::value(command);
             })) >= count;
    });
  }
};

TEST_F(SVChatMessageCenterTest, ATextMessageIsSavedAndReportedWithTheServersId) {
  center_->sendChatMessage(text(7, 99));
  // The event carries both ids: 7 is the sender's own, msg-1 the one the store gave on saving.
  ASSERT_TRUE(pumpUntil("sent:7:msg-1"));
  ASSERT_EQ(stored(), 1u);
  const auto message = backend_->directory().messages().front();
  EXPECT_EQ(message.acceptors, std::vector<uint32_t>{99});
  EXPECT_EQ(message.senderUserId, kUserID);
  auto content = ChatMessageCoder::decode(message.content);
  ASSERT_TRUE(content.ok());
  EXPECT_EQ(std::dynamic_pointer_cast<SVTextChatMessaegModel>(*content)->content, "hello");
  // An answered message must leave the queue of waiting sends, or it would time out later although
  // it was saved.
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

TEST_F(SVChatMessageCenterTest, SendsInQuickSuccessionAreAllSaved) {
  for (uint64_t id = 1; id <= 5; ++id) center_->sendChatMessage(text(id, 99));
  // The store numbers them in the order they arrive, over separate connections.
  for (uint64_t id = 1; id <= 5; ++id) {
    // Which message gets which number is open, so only the part up to "msg-" is compared. The
    // colon after the id keeps 1 from matching 10.
    const std::string sent = "sent:" + std::to_string(id) + ":msg-";
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return recorder_->log.countPrefix(sent) == 1; },
                                             std::chrono::seconds(5)))
        << id;
  }
  EXPECT_EQ(stored(), 5u);
}

TEST_F(SVChatMessageCenterTest, KindsWithoutASendRoadFailAtOnce) {
  auto articles = SVArticlesChatMessageModel::create(5);
  articles->uniqueID = 11;
  center_->sendChatMessage(articles);
  auto music = SVMusicInfoChatMessageModel::create();
  music->uniqueID = 12;
  center_->sendChatMessage(music);
  EXPECT_TRUE(pumpUntil("failed:11:" + std::to_string(SVChatMessageCenter::kErrorNoSendRoad)));
  EXPECT_TRUE(pumpUntil("failed:12:" + std::to_string(SVChatMessageCenter::kErrorNoSendRoad)));
  // The failure is decided before any connection is made.
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), 0u);
}

TEST_F(SVChatMessageCenterTest, NoAcknowledgementTimesOutOnceAfterThirtySeconds) {
  // The clock is set to manual before the send, so that the time-out is measured on it from the
  // start.
  rt::Clock::shared().setManual(true);
  // The store takes the save and never answers.
  backend_->messageStoreServer().on(CommandId::SaveMessage, [](backend::ImRequest&) {});
  center_->sendChatMessage(text(3, 99));
  // The save has to be out before time moves on; otherwise the 29 seconds might pass before the
  // wait for the answer had begun.
  ASSERT_TRUE(storeReceived(CommandId::SaveMessage));
  rt::Clock::shared().advance(rt::seconds(29));
  // Runs everything already due on the main loop, so that a time-out fired too early would be in
  // the log before it is counted.
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->log.count("timeout:3"), 0u);
  rt::Clock::shared().advance(rt::seconds(1));
  ASSERT_TRUE(pumpUntil("timeout:3"));
  // Another minute goes by to show that the time-out does not repeat.
  rt::Clock::shared().advance(rt::seconds(60));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->log.count("timeout:3"), 1u);
  EXPECT_EQ(stored(), 0u);  // never saved: never reported as sent
  EXPECT_EQ(recorder_->log.count("sent:3:msg-1"), 0u);
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

TEST_F(SVChatMessageCenterTest, TheReadAfterTheSessionCheckAlreadyWaitsAsLongAsTheModuleAsks) {
  // The read that waits for the save's answer starts on the socket's queue as
  // soon as the session check's answer is parsed, before the module hears of
  // it: the time-out it takes is the one the socket holds when it turns ready.
  auto socket = center_->chatMessageModule()->svSocket();
  std::mutex mutex;
  std::optional<double> readTimeoutWhenReady;
  // The observer captures local variables by reference and runs on the socket's queue, while the
  // test reads them on its own thread; hence the mutex, and hence the removal before they go out
  // of scope.
  const int observer = socket->addStateObserver([&](int32_t state) {
    if (state != SVSocket::kStateReady) return;
    const double seconds = socket->readTimeout();  // on the socket's queue: no wait
    std::lock_guard lock(mutex);
    // Keeps the value of the first time the socket turns ready, so a later change of state cannot
    // cover up a wrong one.
    if (!readTimeoutWhenReady) readTimeoutWhenReady = seconds;
  });
  center_->sendChatMessage(text(3, 99));
  ASSERT_TRUE(pumpUntil("sent:3:msg-1"));
  socket->removeStateObserver(observer);
  std::lock_guard lock(mutex);
  ASSERT_TRUE(readTimeoutWhenReady.has_value());
  EXPECT_EQ(*readTimeoutWhenReady, SVMessageModule::kReadTimeout);
}

TEST_F(SVChatMessageCenterTest, ASaveCutBeforeItsAnswerFailsAtOnceAndIsNotSentAgain) {
  rt::Clock::shared().setManual(true);
  // The store drops the connection as soon as the save reaches it, so it has seen the save but
  // sends no answer.
  backend_->messageStoreServer().setFaults(imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::SaveMessage); }));
  center_->sendChatMessage(text(8, 99));
  // The clock stands still here, so this failure comes from the lost connection and not from a
  // time-out.
  ASSERT_TRUE(pumpUntil("failed:8:" + std::to_string(SVMessageModule::kSaveCutOff)));
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
  // No time-out follows, and the store saw the save once.
  rt::Clock::shared().advance(rt::seconds(31));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->log.count("timeout:8"), 0u);
  EXPECT_EQ(recorder_->log.countPrefix("failed:8:"), 1u);
  EXPECT_EQ(backend_->messageStoreServer().received().size(), 2u);  // session check, one save
}

TEST_F(SVChatMessageCenterTest, ALateAcknowledgementStillReportsTheSavedMessageWithinTheWindow) {
  rt::Clock::shared().setManual(true);
  // A store that never answers (its connect neither succeeds nor fails), so
  // nothing but the hand-made answers below reaches the centre.
  backend::UnansweredPort silent;
  ASSERT_TRUE(silent.open().ok());
  center_->setHostPort(silent.port());
  // The module is taken once, so that the test can wait for its queue before it answers for the
  // store.
  auto module = center_->chatMessageModule();
  struct Case {
    uint64_t id;
    double lateBy;
    std::string heard;
  };
  // lateBy counts from the time-out, which itself comes 30 seconds after the send. At 599 seconds
  // more the message is still known and reported with its model; at 601 it has been forgotten, and
  // the success is reported without one, as "sent:nil".
  const Case cases[] = {{4, 10, "sent:4:late-4"}, {5, 599, "sent:5:late-5"}, {6, 601, "sent:nil"}};
  for (const auto& c : cases) {
    center_->sendChatMessage(text(c.id, 99));
    // The module has taken the save (and read its model) before the answer
    // is handed over, as it has when a real answer arrives.
    module->moduleQueue()->sync([] {});
    rt::Clock::shared().advance(rt::seconds(30));
    ASSERT_TRUE(pumpUntil("timeout:" + std::to_string(c.id)));
    rt::Clock::shared().advance(rt::seconds(c.lateBy));
    // Plays the store's answer by hand: result 0 for success, the sender's own id to find the
    // message by, and the id the store would have given.
    center_->responeSaveMessage(0, c.id, "late-" + std::to_string(c.id), 1000);
    EXPECT_TRUE(pumpUntil(c.heard)) << c.id;
  }
  // A refused save that comes late is a failure of that message, not of nobody.
  center_->sendChatMessage(text(7, 99));
  module->moduleQueue()->sync([] {});
  rt::Clock::shared().advance(rt::seconds(31));
  ASSERT_TRUE(pumpUntil("timeout:7"));
  // Result 9 is a refusal. The message timed out a moment ago and is still remembered, so the
  // failure names 7 and carries the store's code.
  center_->responeSaveMessage(9, 7, "", 0);
  EXPECT_TRUE(pumpUntil("failed:7:9"));
}

TEST_F(SVChatMessageCenterTest, ARefusedSaveIsReportedWithTheResult) {
  backend_->messageStoreServer().on(CommandId::SaveMessage, [](backend::ImRequest& r) {
    wire::saveMessageAck ack;
    ack.set_dwresult(17);
    // The request's own id is sent back, since the centre uses it to tell which send an answer
    // belongs to. The result 17 is arbitrary and must reach the listener unchanged.
    ack.set_ddwid64(r.decode<wire::saveMessageReq>()->ddwid64());
    r.reply(CommandId::SaveMessageAck, ack);
  });
  center_->sendChatMessage(text(6, 99));
  EXPECT_TRUE(pumpUntil("failed:6:17"));
}

TEST_F(SVChatMessageCenterTest, FileKindsWithoutAFileTransferFail) {
  // A picture has to be uploaded before it can be saved, so without a transfer the send fails at
  // once and nothing is left waiting.
  center_->setFileTransfer(nullptr);
  auto picture = SVMediaChatMessageModel::create(1);
  picture->uniqueID = 8;
  center_->sendChatMessage(picture);
  EXPECT_TRUE(pumpUntil("failed:8:" + std::to_string(SVChatMessageCenter::kErrorNoFileTransfer)));
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

// Thirteen personal messages wait: twelve texts and a notice. The first page holds ten, reported
// as 10 models of 13 waiting. The second holds two texts and the notice, which gives 2 models of
// 3, as the notice is reported apart. An empty page ends the personal query (5005), and the group
// query (5007) then runs the same way with its one message.
TEST_F(SVChatMessageCenterTest, OfflineLoopFetchesAndMarksEveryPageThenTheGroups) {
  auto& directory = backend_->directory();
  for (int i = 0; i < 12; ++i) {
    auto m = text(100 + i, kUserID, "offline " + std::to_string(i));
    backend::ImStoredMessage stored;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*m);
    directory.saveMessage(stored);
  }
  // The user joins before the message is saved, so that it counts as waiting for this user.
  directory.joinGroup(kUserID, 5);
  backend::ImStoredMessage group;
  group.senderUserId = 99;
  group.groupId = 5;
  group.groupType = 1;
  group.messageType = 1001;
  group.content = *ChatMessageCoder::encode(*text(200, 0));
  directory.saveMessage(group);
  backend::ImStoredMessage notice;
  notice.senderUserId = 99;
  notice.acceptors = {kUserID};
  notice.messageType = 1003;
  notice.content = "[]";
  const std::string noticeID = directory.saveMessage(notice);

  center_->requestQueryMessage();
  ASSERT_TRUE(pumpUntil("page:5005:10:13"));
  ASSERT_TRUE(pumpUntil("notice:" + noticeID));
  ASSERT_TRUE(pumpUntil("page:5005:2:3"));
  ASSERT_TRUE(pumpUntil("page:5005:0:0"));
  ASSERT_TRUE(pumpUntil("page:5007:1:1"));
  ASSERT_TRUE(pumpUntil("page:5007:0:0"));
  // Being marked as read in the store shows that the pages were acknowledged, not merely fetched.
  for (const auto& m : directory.messages()) EXPECT_TRUE(m.read) << m.messageID;
}

// A store that keeps counting messages waiting but brings nothing new (the
// same page again, or empty pages) ends each query after the page that
// brought nothing, with a reported failure, instead of being asked forever.
TEST_F(SVChatMessageCenterTest, AStoreThatNeverMovesOnEndsEachQueryWithAFailure) {
  auto& directory = backend_->directory();
  for (int i = 0; i < 3; ++i) {
    backend::ImStoredMessage stored;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*text(100 + i, kUserID));
    directory.saveMessage(stored);
  }
  struct Case {
    const char* name;
    backend::OfflineStall stall;
    size_t personalQueries;  // the first page, and the same page once more
    size_t groupQueries;     // no group message: the first page is already empty
  };
  // With the same page over and over, the first query brings three new messages and the second
  // nothing new, so two are sent. With empty pages the first one already brings nothing.
  const Case cases[] = {{"same page", backend::OfflineStall::kSamePage, 2, 1},
                        {"empty pages", backend::OfflineStall::kEmptyPages, 1, 1}};
  auto& store = backend_->messageStoreServer();
  size_t ended = 0;
  // The log is never cleared, so the second case finds the events of the first still in it.
  // Waiting for the n-th occurrence, counted in `ended`, keeps the cases apart.
  auto heardTimes = [&](const std::string& event, size_t times) {
    return rt::RunLoop::main().runUntil([&] { return recorder_->log.count(event) >= times; },
                                        std::chrono::seconds(5));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend::ImFaults faults;
    faults.offlineStall = c.stall;
    store.setFaults(faults);
    ++ended;
    // The store's counters run on across cases; the numbers before the query are subtracted
    // afterwards.
    const size_t personal = store.receivedCount(CommandId::GetMessage);
    const size_t group = store.receivedCount(CommandId::GetGroupMessage);
    center_->requestQueryMessage();
    ASSERT_TRUE(heardTimes("stalled:5005", ended));
    ASSERT_TRUE(heardTimes("stalled:5007", ended));
    rt::RunLoop::main().drain();
    EXPECT_EQ(store.receivedCount(CommandId::GetMessage) - personal, c.personalQueries);
    EXPECT_EQ(store.receivedCount(CommandId::GetGroupMessage) - group, c.groupQueries);
  }
  // Neither kind of stall leaves a message marked as read in the store.
  for (const auto& m : directory.messages()) EXPECT_FALSE(m.read);
}

// A page is acknowledged by its first and last ids (not its extremes), the
// lower text first; one id when they are the same.
TEST_F(SVChatMessageCenterTest, APageIsAcknowledgedByItsFirstAndLastIdsInTextOrder) {
  struct Case {
    std::vector<std::string> page;
    std::vector<std::string> acknowledged;
  };
  // The page 9, 1, 10 has 9 first and 10 last. Compared as text "10" comes before "9", so the
  // answer is 10, 9, and the 1 in the middle is not named. The page 7, 3, 7 begins and ends with
  // the same id, which is sent once.
  const Case cases[] = {{{"9", "1", "10"}, {"10", "9"}}, {{"5"}, {"5"}}, {{"7", "3", "7"}, {"7"}}};
  struct Seen {
    std::mutex mutex;  // guards pages, acks
    size_t pages = 0;
    std::vector<std::vector<std::string>> acks;
  };
  // Shared with the handlers, which hold their own references, so the record lives as long as
  // either side needs it.
  auto seen = std::make_shared<Seen>();
  std::vector<std::vector<std::string>> pages;
  for (const auto& c : cases) pages.push_back(c.page);
  auto& store = backend_->messageStoreServer();
  store.on(CommandId::GetMessage, [seen, pages](backend::ImRequest& r) {
    wire::getMessageAck ack;
    ack.set_dwresult(0);
    std::lock_guard lock(seen->mutex);
    // After the third page the answer stays without messages and with a count of 0, which tells
    // the centre that nothing more is waiting.
    if (seen->pages < pages.size()) {
      for (const auto& id : pages[seen->pages]) {
        auto* m = ack.add_messages();
        m->set_strmessageid(id);
        m->set_dwmessagetype(1002);  // no model; listed all the same
        m->set_createtime(1);
      }
      ack.set_dwmessagecount(static_cast<uint32_t>(pages[seen->pages].size()));
      ++seen->pages;
    }
    r.reply(CommandId::GetMessageAck, ack);
  });
  store.on(CommandId::ChangeMessageStatus, [seen](backend::ImRequest& r) {
    auto req = r.decode<wire::changeMessageStatusReq>();
    {
      std::lock_guard lock(seen->mutex);
      // Keeps the ids in the order in which they were sent, since the order is part of what is
      // checked.
      seen->acks.emplace_back(req->strmessageid().begin(), req->strmessageid().end());
    }
    wire::changeMessageStatusAck ack;
    ack.set_dwresult(0);
    ack.set_ddwid64(req->ddwid64());
    r.reply(CommandId::ChangeMessageStatusAck, ack);
  });
  center_->requestQueryMessage();
  // The listed messages have no model, so the pages before this one also report 0 models, but with
  // counts of 3, 1 and 3. Only the last page reads 0:0.
  ASSERT_TRUE(pumpUntil("page:5005:0:0"));
  std::lock_guard lock(seen->mutex);
  ASSERT_EQ(seen->acks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen->acks[i], cases[i].acknowledged) << i;
}

TEST_F(SVChatMessageCenterTest, APublicAccountsAnswerReachesTheListenersAsAnHttpMessage) {
  auto service = backend::PublicAccountRoutes::start();
  ASSERT_TRUE(service.ok());
  // Points the public account requests at the local service, with separate ports for messages and
  // menus, before the message is sent.
  PublicAccountEndpoints::configure({(*service)->host(), static_cast<uint16_t>((*service)->messagePort()),
                                       static_cast<uint16_t>((*service)->menuPort()), 8086});
  auto message = text(80, 300);
  message->messageType = 1004;
  center_->sendChatMessage(message);
  // The message id is empty here: the success comes from the public account service, and no store
  // has numbered the message.
  ASSERT_TRUE(pumpUntil("sent:80:"));
  ASSERT_TRUE(pumpUntil("http:1004"));
  EXPECT_EQ(stored(), 0u);
  (*service)->stop();
}

// A connection lost in the middle of the offline pages: the request that was
// out is sent again and the pages go on; every message arrives once. The
// store's answer to `heldAfter` is held back until the connection is cut.
class SVChatMessageCenterCutTest : public SVChatMessageCenterTest,
                                   public ::testing::WithParamInterface<std::pair<CommandId, CommandId>> {};

// Twenty-five messages need several pages, so the cut falls early in the run with more pages still
// to come. It happens once while the page is awaited and once while its acknowledgement is.
TEST_P(SVChatMessageCenterCutTest, OfflinePagesSurviveACutConnection) {
  const auto [heldReply, heldAfter] = GetParam();
  auto& directory = backend_->directory();
  for (int i = 0; i < 25; ++i) {
    backend::ImStoredMessage stored;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*text(500 + i, kUserID, "page " + std::to_string(i)));
    directory.saveMessage(stored);
  }
  auto& store = backend_->messageStoreServer();
  // An hour's delay keeps the chosen answer from arriving within the test, so the request is
  // certain to be open when the line is cut.
  store.setFaults(imFaults([&](auto& f) {
    f.delayReplyCommand = wire::value(heldReply);
    f.replyDelay = rt::seconds(3600);
  }));
  center_->requestQueryMessage();
  // The centre answers pages on the main queue.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return store.receivedCount(heldAfter) > 0; },
                                           std::chrono::seconds(5)));
  // The fault is lifted before the connections are closed. The other way round, the repeated
  // request could run into the same delay.
  store.setFaults({});
  store.closeAll();
  ASSERT_TRUE(pumpUntil("page:5007:0:0"));

  auto ids = recorder_->offlineIDs();
  EXPECT_EQ(ids.size(), 25u);
  std::sort(ids.begin(), ids.end());
  // On a sorted list std::unique returns the end exactly when no two neighbours are equal, so this
  // holds if no message was reported twice.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  for (const auto& m : directory.messages()) EXPECT_TRUE(m.read) << m.messageID;
}

// The pair names the answer held back and the request that shows the centre is waiting for it.
INSTANTIATE_TEST_SUITE_P(
    DuringAPageOrItsAcknowledgement, SVChatMessageCenterCutTest,
    ::testing::Values(std::pair{CommandId::GetMessageAck, CommandId::GetMessage},
                      std::pair{CommandId::ChangeMessageStatusAck, CommandId::ChangeMessageStatus}),
    [](const auto& info) { return info.index == 0 ? std::string("PageHeld") : std::string("AcknowledgementHeld"); });

TEST_F(SVChatMessageCenterTest, DownloadReferencesMustNameAFileBelowTheMediaFolder) {
  struct Case {
    std::string reference;
  };
  // In turn: no separators at all, a host and port without a path, a path without a port, an
  // absolute path, and one that climbs out of the folder through "..". All end with the same error
  // code 1.
  const Case cases[] = {{"no-separators"}, {"host:80"}, {"host|a/b/c"}, {"host:80|/etc/passwd"}, {"host:80|a/../../x"}};
  uint64_t id = 300;
  for (const auto& c : cases) {
    auto picture = SVMediaChatMessageModel::create(1);
    // A fresh id per case, from 301 on, so that the error of an earlier case cannot satisfy a
    // later wait.
    picture->uniqueID = ++id;
    picture->mediaURL = c.reference;
    center_->fileDown(picture);
    EXPECT_TRUE(pumpUntil("downError:" + std::to_string(id) + ":1")) << c.reference;
  }
}

// The centre's own file road: SVFileTransfer against the stand-in's file service.
class SVChatMessageCenterFileTest : public SVChatMessageCenterTest {
 protected:
  void SetUp() override {
    SVChatMessageCenterTest::SetUp();
    // The entry server's address is handed to the session manager, so file transfers in these
    // tests go to the local file service.
    auto& entry = backend_->fileService().entryServer();
    SVKPManager::sharedInstance()->setFileTransferEnterServer(entry.host(), entry.port());
  }
  // The transfer queue belongs to a shared instance and outlives the test. Its tasks are cancelled
  // and waited for, so none of them runs on into the next test.
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
  }

  // A picture ready to be sent. localPath is relative to the documents folder, where
  // writeDocument() puts the file; the file itself is not created here.
  std::shared_ptr<SVMediaChatMessageModel> picture(uint64_t uniqueID, const std::string& fileName) {
    auto m = SVMediaChatMessageModel::create(1);
    m->uniqueID = uniqueID;
    m->localPath = "outbox/" + fileName;
    m->fileName = fileName;
    m->setToUserID(99);
    m->fromUserID = kUserID;
    m->appID = 2001;
    m->fromAppID = m->toAppID = 2001;
    m->fromTerminalType = 2;
    return m;
  }
  static void writeDocument(const std::string& relative, const std::string& bytes) {
    const auto path = rt::Home::shared().documents() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Until every transfer task has left the queue (a download of a key still
  // queued would be dropped).
  static bool transfersIdle() {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    return rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
  }
  // Builds the reference as the file server's host, port and key, the form in which uploads are
  // addressed and downloads requested.
  std::string fileReference(const std::string& key) {
    auto& server = backend_->fileService().fileServer();
    return FileReference::format(server.host(), server.port(), key);
  }
};

TEST_F(SVChatMessageCenterFileTest, APictureIsUploadedThenSavedWithItsFileAddress) {
  std::string bytes(20000, '\0');
  // The term i * 7 alone repeats every 256 bytes; i / 300 shifts it slowly. Byte 0 is 0 but byte
  // 2560 is 8, so a block that is lost, repeated or put in the wrong place changes the content.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 300);
  writeDocument("outbox/p.jpg", bytes);
  auto model = picture(21, "p.jpg");
  center_->sendChatMessage(model);
  // By this event both steps are done: the file is uploaded and the message that names it is
  // saved.
  ASSERT_TRUE(pumpUntil("sent:21:msg-1"));

  const auto files = backend_->fileService().files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.front().bytes, bytes);
  EXPECT_EQ(files.front().localFileName, "p.jpg");
  const std::string reference = fileReference(files.front().key);
  // The address is written into the sender's own model, and the thumbnail gets the same one, since
  // there is a single uploaded file.
  EXPECT_EQ(model->mediaURL, reference);
  EXPECT_EQ(model->thumbMediaURL, reference);

  ASSERT_EQ(stored(), 1u);
  auto content = ChatMessageCoder::decode(backend_->directory().messages().front().content);
  ASSERT_TRUE(content.ok());
  auto saved = std::dynamic_pointer_cast<SVMediaChatMessageModel>(*content);
  ASSERT_TRUE(saved);
  // The saved copy has to carry the address too; without it the receiver would have nothing to
  // download from.
  EXPECT_EQ(saved->mediaURL, reference);
}

// A failed upload is reported with the transfer's code; nothing is saved and
// no send waits for an acknowledgement.
TEST_F(SVChatMessageCenterFileTest, AFailedUploadFailsTheSendAndSavesNothing) {
  struct Case {
    std::string name;
    bool writeFile;
    backend::ImFaults faults;
    std::optional<int32_t> code;  // nothing: the connection's own error
  };
  const Case cases[] = {
      {"missing local file", false, {}, 1},
      {"cut at the upload head", true, imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::UploadFile); }),
       std::nullopt},
  };
  // Only q.jpg is written. The first case asks for absent.jpg, which is never there, so its upload
  // fails on the local file.
  writeDocument("outbox/q.jpg", std::string(30000, 'q'));
  uint64_t id = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend_->fileService().fileServer().setFaults(c.faults);
    auto model = picture(++id, c.writeFile ? "q.jpg" : "absent.jpg");
    // Ends in a colon, so it matches the failure of this id with any code; the cut connection
    // brings an error whose number is not fixed.
    const std::string failed = "failed:" + std::to_string(id) + ":";
    center_->sendChatMessage(model);
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return recorder_->log.countPrefix(failed) > 0; },
                                             std::chrono::seconds(10)));
    if (c.code) {
      EXPECT_EQ(recorder_->log.count(failed + std::to_string(*c.code)), 1u);
    }
    EXPECT_TRUE(model->mediaURL.empty());
    // The old task must be gone before the next case changes the server's faults and sends again.
    EXPECT_TRUE(transfersIdle());
    EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
  }
  EXPECT_EQ(stored(), 0u);
  EXPECT_EQ(recorder_->log.countPrefix("sent:"), 0u);
}

TEST_F(SVChatMessageCenterFileTest, AReceivedPictureDownloadsIntoItsMediaFolder) {
  const std::string key = "a/b/c.jpg";
  const std::string bytes(25000, 'p');
  backend::ImStoredFile file;
  file.key = key;
  file.bytes = bytes;
  file.thumbnail = "THUMB";
  backend_->fileService().putFile(file);
  auto received = picture(41, "c.jpg");
  // The receiving user's id names the folder below mediaCache, hence the "7" in the paths further
  // down.
  received->setToUserID(7);
  received->mediaURL = fileReference(key);

  center_->fileDown(received);
  ASSERT_TRUE(pumpUntil("down:41"));
  const auto user = rt::Home::shared().documents() / "mediaCache" / "7";
  EXPECT_TRUE(std::filesystem::is_directory(user / "a" / "b"));
  // The full picture is stored under the MD5 of its key, directly in the user's folder, while the
  // thumbnail takes the key's own path a/b/c.jpg. The two therefore do not overwrite each other.
  EXPECT_EQ(readFile(user / rt::md5Hex(key)), bytes);
  ASSERT_TRUE(transfersIdle());

  center_->fileDownThumbnail(received);
  // Both downloads report the same event, so the second is recognised by the count; pumpUntil()
  // would be content with the first.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return recorder_->log.count("down:41") == 2; },
                                           std::chrono::seconds(5)));
  EXPECT_EQ(readFile(user / "a" / "b" / "c.jpg"), "THUMB");
  EXPECT_EQ(recorder_->log.countPrefix("downError:"), 0u);
}

// The download does not act on a refusal (unknown key); its read time-out ends it.
TEST_F(SVChatMessageCenterFileTest, AMissingFileIsReportedAsADownloadError) {
  rt::Clock::shared().setManual(true);
  auto received = picture(42, "x.jpg");
  received->mediaURL = fileReference("a/b/missing.jpg");
  center_->fileDown(received);
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] {
        // Looks for the error first and moves the clock by five seconds only if it has not come.
        // The time-out is thus reached in small steps, however late the download starts waiting,
        // within ten seconds of real time.
        const bool ended = recorder_->log.countPrefix("downError:42:") > 0;
        if (!ended) rt::Clock::shared().advance(rt::seconds(5));
        return ended;
      },
      std::chrono::seconds(10)));
  EXPECT_EQ(recorder_->log.count("down:42"), 0u);
}

}  // namespace
