// A whole session of the client (login, the server list, the offline fetch of
// 100 messages in pages, 20 sends, 2 pushes, one picture upload) run again and
// again through a relay that cuts one connection at one point per run: after
// each frame and inside it, both directions, on every service. A first run
// without a cut numbers the frames; every run after it cuts at one of the
// points that run saw. Whatever the cut, each run ends with every send
// reported once (saved or failed) and its row saying so, every message the
// stand-in saw acknowledged stored once in the chat store, and, after the
// session asks for what is still waiting, every message addressed to the
// user stored once.
//
// One stand-in and one relay serve all runs; each run has a user of its own
// and fresh client singletons, the clock manual (reconnects are advanced,
// nothing times out by itself). The points are shared out among the slices
// of the sweep, each a CTest entry of its own, so that they run side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "chat/pipeline/SVCHChatSendMessageHelper.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVDB.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/core/tcp/SVCoreParser.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/file/SVFileTransfer.h"
#include "im/message/ChatMessageCoder.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "im/module/login/SVLoginModule.h"
#include "im/module/reconnect/SVReconnectModule.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "proto/WireValues.h"
#include "tools/backend/im/FrameCutProxy.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImFileService.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tools/backend/im/MessageDelivery.h"

namespace {

using backend::CutPoint;
using std::chrono::milliseconds;

constexpr uint32_t kSweepClientID = 100018;
constexpr int32_t kSweepPeer = 43;     // the sends go to this user
constexpr uint32_t kPushSender = 95;   // the pushes come from this one
constexpr int kSweepSends = 20;
constexpr int kSweepOffline = 100;
// Set by tests/chat/CMakeLists.txt, which registers one CTest entry per slice.
#ifndef KELPA_CUT_SWEEP_SLICES
#define KELPA_CUT_SWEEP_SLICES 8
#endif
constexpr int kSweepSlices = KELPA_CUT_SWEEP_SLICES;

// What the session's listeners heard.
class SweepListener : public SVChatMessageCenterDelegate, public LoginModuleDelegate {
 public:
  void sendChatMessageSuccessed(const Model& m) override { report(m, "sent"); }
  void sendChatMessageFailed(const Model& m, int32_t) override { report(m, "failed"); }
  void sendChatMessageTimeOut(const Model& m) override { report(m, "timeout"); }
  void loginResponse(int32_t result, const std::string&, long, const std::string&, const std::string&) override {
    if (result == 0) loggedIn = true;
  }
  void serverListResponseResult(int32_t, const std::string&, const std::string&, const std::string&) override {
    ++serverLists;
  }
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { ++moduleEnds; }

  std::map<uint64_t, std::vector<std::string>> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  size_t reportCount() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [id, all] : reports_) n += all.size();
    return n;
  }

  std::atomic<bool> loggedIn{false};
  std::atomic<int> serverLists{0};
  std::atomic<int> moduleEnds{0};

 private:
  void report(const Model& m, const char* what) {
    std::lock_guard lock(mutex_);
    reports_[m ? m->uniqueID : 0].push_back(what);
  }
  mutable std::mutex mutex_;  // guards reports_
  std::map<uint64_t, std::vector<std::string>> reports_;
};

class ChatCutSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend_ = std::move(*started);
    // Every service behind the relay, and named by its relay address.
    auto route = [&](backend::ImFrameServer& server) {
      auto port = proxy_.addRoute(server.name(), server.host(), server.port());
      EXPECT_TRUE(port.ok());
      server.advertise(server.host(), port.ok() ? *port : 0);
      return port.ok() ? *port : uint16_t{0};
    };
    loginPort_ = route(backend_->loginServer());
    serverListPort_ = route(backend_->serverListServer());
    fileEntryPort_ = route(backend_->fileEntryServer());
    route(backend_->imServer());
    route(backend_->messageStoreServer());
    route(backend_->fileService().entryServer());
    route(backend_->fileService().fileServer());
  }
  void TearDown() override {
    proxy_.stop();
    backend_.reset();
  }

  struct Outcome {
    std::vector<std::string> faults;
    bool cutMade = false;  // the session reached the armed point
  };

  // One whole session with the relay armed for `cut`; what broke an
  // invariant goes into the outcome.
  Outcome runSession(const std::optional<CutPoint>& cut, int run) {
    Outcome out;
    auto fault = [&](const std::string& what) { out.faults.push_back(what); };
    rt::Singletons::resetAll();
    rt::Clock::shared().setManual(true);
    net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
    const uint32_t user = 1000 + static_cast<uint32_t>(run);
    const std::string uid = std::to_string(user);
    const std::string account = "sweep" + uid;
    backend_->directory().addUser({user, account, "secret"});
    seedOffline(user);
    proxy_.arm(cut);

    CurrentUser::installProvider([uid] { return std::optional<std::string>(uid); });
    installChatStore();
    auto db = SVChatDB::shareChatDB();
    if (!db->createUser(uid)) {
      fault("the chat store did not open");
      return out;
    }
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(static_cast<int32_t>(kSweepClientID), "key", 2);
    manager->setServerListHost("127.0.0.1", serverListPort_);
    manager->setFileServiceEntryPort(fileEntryPort_);
    manager->setUserID(user);
    auto listener = std::make_shared<SweepListener>();
    auto center = SVChatMessageCenter::sharedInstance();
    center->addDelegate(std::static_pointer_cast<SVChatMessageCenterDelegate>(listener), rt::mainQueue());
    auto& main = rt::RunLoop::main();
    auto pump = [&](const std::function<bool()>& until, milliseconds bound = milliseconds(3000)) {
      return main.runUntil(until, bound);
    };
    // The stream back after a loss: the reconnect module's delay advanced.
    auto online = [&] {
      for (int attempt = 0; attempt < 4; ++attempt) {
        if (pump([&] { return manager->coreStream()->state() == SVSocket::kStateReady; }, milliseconds(1500)))
          return true;
        if (manager->coreStream()->state() == SVSocket::kStateDisconnected) {
          auto reconnect = manager->coreStream()->activateModuleByClass<SVReconnectModule>();
          static_cast<void>(reconnect->reconnectDelay());
          rt::Clock::shared().advance(rt::seconds(SVReconnectModule::kDefaultReconnectDelay));
          static_cast<void>(reconnect->reconnectDelay());
        }
      }
      return false;
    };

    // Login, again when the cut took the first attempt.
    for (int attempt = 0; attempt < 3 && !listener->loggedIn; ++attempt) {
      auto login = SVLoginModule::create("127.0.0.1", loginPort_);
      login->setSessionAccess(SessionManagerAccess::shared());
      login->addDelegate(std::static_pointer_cast<LoginModuleDelegate>(listener), rt::mainQueue());
      const int ends = listener->moduleEnds;
      login->loginRequest(account, "secret");
      pump([&] { return listener->loggedIn || listener->moduleEnds > ends; });
      // Its own server list (or the end of its connection) follows the token.
      pump([&] { return listener->serverLists > 0 || listener->moduleEnds > ends; });
      login->removeDelegate(static_cast<LoginModuleDelegate*>(listener.get()));
    }
    if (!listener->loggedIn) fault("never logged in");

    // The root operation's server list points the centre at the store, starts
    // the offline query and connects the stream.
    ChatPostings loads({SVCHChatDbOperation::kLoadChatDataNotification});
    auto root = SVTcpRootOperation::sharedRootOperation();
    for (int attempt = 0; attempt < 3 && center->hostPort() == 0; ++attempt) {
      const int lists = listener->serverLists;
      const int ends = listener->moduleEnds;
      root->start();
      root->loginModule()->addDelegate(std::static_pointer_cast<LoginModuleDelegate>(listener), rt::mainQueue());
      pump([&] { return listener->serverLists > lists || listener->moduleEnds > ends; });
      main.drain();
    }
    if (center->hostPort() == 0) fault("never had the server list");
    pump([&] { return !loads.heard(SVCHChatDbOperation::kLoadChatDataNotification).empty(); });
    if (!online()) fault("the stream never came online");

    // Twenty sends, all at once.
    SVCHChatSendMessageHelper helper;
    for (int i = 0; i < kSweepSends; ++i) helper.sendMessageWith(outgoingText(user, "send " + std::to_string(i)), to());
    pump([&] { return listener->reportCount() >= kSweepSends; });

    // Two pushes on the stream.
    if (!online()) fault("the stream never came back for the pushes");
    std::vector<std::string> pushed;
    for (int i = 0; i < 2; ++i) pushed.push_back(push(user, "push " + std::to_string(i)));
    pump([&] { return readCount(pushed) == pushed.size(); }, milliseconds(1500));

    // One picture: uploaded first, then saved.
    helper.sendMessageWith(outgoingPicture(user, uid), to());
    auto pictureReported = [&] { return listener->reportCount() >= kSweepSends + 1; };
    // Without the file service's address (its query was cut) the upload waits
    // for it, then fails.
    const bool withoutAddress = manager->fileTransferEnterServerHost().empty();
    if (!pump(pictureReported, milliseconds(withoutAddress ? 1000 : 5000)) && withoutAddress) {
      rt::Clock::shared().advance(SVFileTransfer::kEnterServerWait);
      pump(pictureReported, milliseconds(5000));
    }

    // Whatever is still waiting, asked for again with nothing cut.
    const size_t loadsBefore = loads.heard(SVCHChatDbOperation::kLoadChatDataNotification).size();
    center->requestQueryMessage();
    if (!pump([&] { return loads.heard(SVCHChatDbOperation::kLoadChatDataNotification).size() > loadsBefore; }, milliseconds(5000)))
      fault("the last offline query never ended");
    if (!SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5))) fault("the store never idled");
    // Send results reach the rows through a global queue.
    pump([&] { return sendingRows(uid) == 0; }, milliseconds(2000));
    main.drain();

    check(user, uid, *listener, fault);
    out.cutMade = proxy_.cutMade();
    manager->disconnect();
    main.drain();
    center->removeDelegate(static_cast<SVChatMessageCenterDelegate*>(listener.get()));
    rt::Singletons::resetAll();
    std::error_code ignored;
    std::filesystem::remove_all(SVDB::storeFolder(uid), ignored);
    return out;
  }

  void check(uint32_t user, const std::string& uid, const SweepListener& listener,
             const std::function<void(const std::string&)>& fault) {
    // Every send reported once, saved or failed, and its row says the same.
    const auto reports = listener.reports();
    if (reports.size() != kSweepSends + 1) fault(std::to_string(reports.size()) + " sends reported");
    std::map<int, int> statusOf = rowStatuses(uid);
    for (const auto& [id, all] : reports) {
      if (all.size() != 1) {
        std::string joined;
        for (const auto& a : all) joined += a + " ";
        fault("send " + std::to_string(id) + " reported " + joined);
        continue;
      }
      const int expected = all[0] == "sent" ? 1 : 2;
      if (statusOf[static_cast<int>(id)] != expected)
        fault("send " + std::to_string(id) + " " + all[0] + " but its row has status " +
              std::to_string(statusOf[static_cast<int>(id)]));
    }
    // Every message to the user: acknowledged, and stored exactly once.
    const auto stored = storedIds(uid);
    for (const auto& m : backend_->directory().messages()) {
      if (std::find(m.acceptors.begin(), m.acceptors.end(), user) == m.acceptors.end()) continue;
      const int copies = stored.count(m.messageID) ? stored.at(m.messageID) : 0;
      if (copies != 1) fault("message " + m.messageID + " stored " + std::to_string(copies) + " times");
      if (!m.read) fault("message " + m.messageID + " never acknowledged");
    }
    for (const auto& [id, copies] : stored)
      if (!id.empty() && copies != 1) fault("id " + id + " stored " + std::to_string(copies) + " times");
    // The user's sends as the stand-in holds them: none twice (the client
    // never sends a message again), and each send reported saved among them
    // under the id its row keeps.
    std::map<std::string, int> copiesOf;  // content -> copies
    std::set<std::string> sentIds;
    for (const auto& m : backend_->directory().messages()) {
      if (m.senderUserId != user) continue;
      ++copiesOf[m.content];
      sentIds.insert(m.messageID);
    }
    for (const auto& [content, copies] : copiesOf)
      if (copies > 1) fault("a send held " + std::to_string(copies) + " times by the stand-in");
    for (const auto& [id, messageID] : savedRowIds(uid))
      if (!sentIds.contains(messageID)) fault("send " + std::to_string(id) + " saved as '" + messageID + "', unknown to the stand-in");
  }

  void seedOffline(uint32_t user) {
    for (int i = 0; i < kSweepOffline; ++i) {
      backend::ImStoredMessage stored;
      stored.senderUserId = 90 + i % 5;
      stored.acceptors = {user};
      stored.messageType = 1001;
      stored.createTime = 1700000000 + i;
      stored.content = encodedText("offline " + std::to_string(i));
      backend_->directory().saveMessage(stored);
    }
  }
  std::string push(uint32_t user, const std::string& text) {
    backend::ImStoredMessage stored;
    stored.senderUserId = kPushSender;
    stored.acceptors = {user};
    stored.messageType = 1001;
    stored.createTime = 1700001000;
    stored.content = encodedText(text);
    stored.messageID = backend_->directory().saveMessage(stored);
    const auto frame = backend::pushOf(stored);
    backend_->imServer().push(user, wire::value(wire::CommandId::ServerPush), &frame);
    return stored.messageID;
  }
  static std::string encodedText(const std::string& text) {
    auto model = SVTextChatMessaegModel::create();
    model->content = text;
    return *ChatMessageCoder::encode(*model);
  }
  size_t readCount(const std::vector<std::string>& ids) const {
    size_t n = 0;
    for (const auto& m : backend_->directory().messages())
      n += m.read && std::find(ids.begin(), ids.end(), m.messageID) != ids.end();
    return n;
  }

  static rt::Json to() { return {{"toUserId", std::to_string(kSweepPeer)}, {"qunType", "0"}, {"qunId", "0"}}; }
  static std::shared_ptr<MessageData> outgoingText(uint32_t user, const std::string& text) {
    auto m = std::make_shared<MessageData>();
    m->contentType = 0;
    m->msgType = 1001;
    m->userId = static_cast<int32_t>(user);
    m->msgContent = text;
    m->creatTime = 1700000100;
    m->chatMsgTextInfo.strContent = text;
    return m;
  }
  static std::shared_ptr<MessageData> outgoingPicture(uint32_t user, const std::string& uid) {
    const std::string name = "mediaCache/" + uid + "--sweep_bigImage";
    (void)rt::Files::writeAtomically(rt::Home::shared().documents() / name, std::string(20000, 'p'));
    auto m = outgoingText(user, "[图片]");
    m->contentType = 1;
    m->chatMsgMediaInfo.strMediaName = name;
    m->chatMsgMediaInfo.iMediaSize = 20000;
    return m;
  }

  // Rows of the sends (the peer's conversation): autoID -> send status.
  static std::map<int, int> rowStatuses(const std::string& uid) {
    std::map<int, int> statuses;
    SQLiteConnection raw(SVDB::storeFolder(uid) / ("chat_" + uid + ".sqlite"));
    if (!raw.open()) return statuses;
    auto session = raw.executeQuery("select autoID from t_session_history where userId=?", {kSweepPeer});
    if (!session || !session->next()) return statuses;
    const int table = session->intForColumn("autoID");
    session.reset();
    auto rows = raw.executeQuery("select autoID, msgSendStatus from t_message_data_" + std::to_string(table));
    while (rows && rows->next()) statuses[rows->intForColumn("autoID")] = rows->intForColumn("msgSendStatus");
    return statuses;
  }
  // Rows of the sends saved (status 1): autoID -> message id.
  static std::map<int, std::string> savedRowIds(const std::string& uid) {
    std::map<int, std::string> ids;
    SQLiteConnection raw(SVDB::storeFolder(uid) / ("chat_" + uid + ".sqlite"));
    if (!raw.open()) return ids;
    auto session = raw.executeQuery("select autoID from t_session_history where userId=?", {kSweepPeer});
    if (!session || !session->next()) return ids;
    const int table = session->intForColumn("autoID");
    session.reset();
    auto rows = raw.executeQuery("select autoID, msgID from t_message_data_" + std::to_string(table) +
                                 " where msgSendStatus=1");
    while (rows && rows->next()) ids[rows->intForColumn("autoID")] = rows->stringForColumn("msgID").value_or("");
    return ids;
  }
  static size_t sendingRows(const std::string& uid) {
    size_t n = 0;
    for (const auto& [id, status] : rowStatuses(uid)) n += status == SVCHChatSendMessageHelper::kSendingStatus;
    return n;
  }
  // Message id -> rows holding it, over every message table.
  static std::map<std::string, int> storedIds(const std::string& uid) {
    std::map<std::string, int> ids;
    SQLiteConnection raw(SVDB::storeFolder(uid) / ("chat_" + uid + ".sqlite"));
    if (!raw.open()) return ids;
    std::vector<std::string> tables;
    auto names =
        raw.executeQuery("select name from sqlite_master where type='table' and name like 't_message_data_%'");
    while (names && names->next()) tables.push_back(*names->stringForColumn("name"));
    names.reset();
    for (const auto& table : tables) {
      auto rows = raw.executeQuery("select msgID from " + table);
      while (rows && rows->next()) ++ids[rows->stringForColumn("msgID").value_or("")];
    }
    return ids;
  }

  // The cut points: after each frame the first run saw, and inside it: in
  // its length (after 1, 2 and 4 bytes), in its head (after the cipher byte,
  // mid-header, at the head's end), and in its payload (the first byte, a
  // quarter, the middle, three quarters, all but the last byte).
  static std::vector<CutPoint> cutPoints(const std::vector<backend::RelayedFrame>& frames) {
    constexpr auto kHead = static_cast<uint32_t>(SVCoreParser::kFrameHeadLength);  // length, cipher byte, header
    std::vector<CutPoint> points;
    for (const auto& f : frames) {
      points.push_back({f.route, f.direction, f.index, std::nullopt});
      std::set<uint32_t> offsets = {1, 2, 4, 5, 13, kHead};
      if (f.length > kHead) {
        const uint32_t payload = f.length - kHead;
        for (uint32_t quarter = 1; quarter <= 3; ++quarter) offsets.insert(kHead + payload * quarter / 4);
        offsets.insert(kHead + 1);
        offsets.insert(f.length - 1);
      }
      for (uint32_t at : offsets)
        if (at > 0 && at < f.length) points.push_back({f.route, f.direction, f.index, at});
    }
    return points;
  }

  std::unique_ptr<backend::ImBackend> backend_;
  backend::FrameCutProxy proxy_;
  uint16_t loginPort_ = 0;
  uint16_t serverListPort_ = 0;
  uint16_t fileEntryPort_ = 0;
};

class ChatCutSweepSliceTest : public ChatCutSweepTest, public ::testing::WithParamInterface<int> {};

// Without a cut the session keeps every invariant, and the relay numbers
// the frames every cut point is taken from.
TEST_F(ChatCutSweepTest, ASessionWithoutACutKeepsEveryInvariant) {
  const Outcome census = runSession(std::nullopt, 0);
  for (const auto& f : census.faults) ADD_FAILURE() << f;
  const auto frames = proxy_.frames();
  EXPECT_GT(frames.size(), 100u);
  std::set<std::string> routes;
  for (const auto& f : frames) routes.insert(f.route + (f.direction == backend::CutDirection::kToServer ? ">" : "<"));
  // Both directions of all seven services: login, server list, IM server,
  // message store, file-service query, file entry and file server.
  EXPECT_EQ(routes.size(), 14u);
}

// The sweep itself: one session per cut point, shared out among the slices
// (each its own CTest entry, tests/chat/CMakeLists.txt). It runs when
// KELPA_CUT_SWEEP is set ("all" goes on past the first failing point);
// KELPA_CUT_SWEEP_EVERY=n takes every n-th point only (the sanitizer build's
// sample), starting from point KELPA_CUT_SWEEP_FROM, by default the day's
// number modulo n, so that n days of runs go through every point;
// KELPA_CUT_SWEEP_ONLY takes the point of that description.
TEST_P(ChatCutSweepSliceTest, EverySendIsReportedOnceAndEveryAcknowledgedMessageStoredOnceWhereverTheCut) {
  const char* sweep = std::getenv("KELPA_CUT_SWEEP");
  if (!sweep) GTEST_SKIP() << "set KELPA_CUT_SWEEP to run the cut-point sweep";
  const bool all = std::string(sweep) == "all";
  const char* everyText = std::getenv("KELPA_CUT_SWEEP_EVERY");
  const size_t every = everyText ? std::max(1, std::atoi(everyText)) : 1;
  const char* fromText = std::getenv("KELPA_CUT_SWEEP_FROM");
  const auto today = std::chrono::duration_cast<std::chrono::days>(std::chrono::system_clock::now().time_since_epoch());
  const size_t from = (fromText ? static_cast<size_t>(std::max(0, std::atoi(fromText)))
                                : static_cast<size_t>(today.count())) % every;
  const char* only = std::getenv("KELPA_CUT_SWEEP_ONLY");
  int run = GetParam() * 100000;
  const Outcome census = runSession(std::nullopt, run++);
  for (const auto& f : census.faults) ADD_FAILURE() << "without a cut: " << f;
  const auto points = cutPoints(proxy_.frames());
  std::vector<CutPoint> chosen;
  for (size_t i = from; i < points.size(); i += every)
    if (!only || points[i].description() == only) chosen.push_back(points[i]);
  size_t ran = 0;
  size_t cut = 0;
  size_t failed = 0;
  for (size_t i = static_cast<size_t>(GetParam()); i < chosen.size(); i += kSweepSlices) {
    const CutPoint& point = chosen[i];
    const Outcome outcome = runSession(point, run++);
    ++ran;
    cut += outcome.cutMade;
    failed += !outcome.faults.empty();
    for (const auto& f : outcome.faults) ADD_FAILURE() << "cut at " << point.description() << ": " << f;
    if (HasFailure() && !all) break;  // the first point that fails says enough
  }
  std::printf("cut points %zu, %zu chosen (every %zu from %zu); this slice ran %zu (the cut made in %zu), %zu of them failed\n",
              points.size(), chosen.size(), every, from, ran, cut, failed);
}

INSTANTIATE_TEST_SUITE_P(Slices, ChatCutSweepSliceTest, ::testing::Range(0, kSweepSlices));

}  // namespace
