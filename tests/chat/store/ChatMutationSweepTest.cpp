// A session of the client (login, the server list, the offline fetch, sends,
// pushes) run through a relay that spoils frames by a seed (flipped bits,
// frames cut short, sent twice, bytes swapped, frames out of order) on every
// service, both ways; then the spoiling stops. Whatever a seed did, the
// client must come back by itself: a message pushed once the spoiling has
// stopped is stored and acknowledged within 70 s (the message store
// channel's read time-out and a reconnect), after a person has tried
// the login again if it had not passed. At the end every id in the chat store
// is one that is safe to keep, and every message the stand-in saw
// acknowledged is stored once. A crash or a sanitizer report ends the run.
//
// One stand-in and one relay serve all seeds; each seed has a user of its own
// and fresh client singletons, the clock manual (seconds advanced while the
// test pumps the main loop).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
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
#include "im/core/WireIdentifier.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/message/ChatMessageCoder.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "im/module/login/SVLoginModule.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "proto/WireValues.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tools/backend/im/FrameMutatingProxy.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImFileService.h"
#include "tools/backend/im/MessageDelivery.h"

namespace {

using std::chrono::milliseconds;

constexpr uint32_t kMutationClientID = 100018;
constexpr int32_t kMutationPeer = 43;
constexpr uint32_t kSpoiltPushSender = 95;
constexpr int kSpoiltOffline = 20;
constexpr int kSpoiltSends = 5;
constexpr int kSpoiltPushes = 10;
constexpr double kRate = 0.25;
// How long, on the client's clock, it may take to be back once the spoiling
// stops. The stream is back within the reconnect attempts' period (20 s); a
// message that waited is fetched and acknowledged over the message store's
// channel, which, when a reply to it was spoilt, waits out its read time-out
// (60 s) before it connects again.
constexpr int kBackWithinSeconds = 70;
constexpr int kGiveUpSeconds = 120;

class MutationListener : public SVChatMessageCenterDelegate, public LoginModuleDelegate {
 public:
  void sendChatMessageSuccessed(const Model&) override { ++reports; }
  void sendChatMessageFailed(const Model&, int32_t) override { ++reports; }
  void sendChatMessageTimeOut(const Model&) override { ++reports; }
  void loginResponse(int32_t result, const std::string&, long, const std::string&, const std::string&) override {
    if (result == 0) loggedIn = true;
  }
  void serverListResponseResult(int32_t, const std::string&, const std::string&, const std::string&) override {}
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { ++moduleEnds; }

  std::atomic<bool> loggedIn{false};
  std::atomic<int> moduleEnds{0};
  std::atomic<int> reports{0};
};

struct Outcome {
  std::vector<std::string> faults;
  bool hung = false;   // not back within kBackWithinSeconds
  bool never = false;  // not back within kGiveUpSeconds
  int backAfter = -1;  // seconds of the client's clock until the fresh push was acknowledged
  size_t unsafeIds = 0;
  bool loginRetried = false;
};

class ChatMutationSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend_ = std::move(*started);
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

  Outcome runSession(uint64_t seed) {
    Outcome out;
    auto fault = [&](const std::string& what) { out.faults.push_back(what); };
    rt::Singletons::resetAll();
    rt::Clock::shared().setManual(true);
    net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
    const auto user = static_cast<uint32_t>(5000 + seed % 1000000);
    const std::string uid = std::to_string(user);
    const std::string account = "mutate" + uid;
    backend_->directory().addUser({user, account, "secret"});
    for (int i = 0; i < kSpoiltOffline; ++i) store(user, "offline " + std::to_string(i), false);
    proxy_.mutate(backend::MutationPlan{seed, kRate});

    CurrentUser::installProvider([uid] { return std::optional<std::string>(uid); });
    installChatStore();
    auto db = SVChatDB::shareChatDB();
    if (!db->createUser(uid)) {
      fault("the chat store did not open");
      return out;
    }
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(static_cast<int32_t>(kMutationClientID), "key", 2);
    manager->setServerListHost("127.0.0.1", serverListPort_);
    manager->setFileServiceEntryPort(fileEntryPort_);
    manager->setUserID(user);
    auto listener = std::make_shared<MutationListener>();
    auto center = SVChatMessageCenter::sharedInstance();
    center->addDelegate(std::static_pointer_cast<SVChatMessageCenterDelegate>(listener), rt::mainQueue());
    auto& main = rt::RunLoop::main();
    auto pump = [&](const std::function<bool()>& until, milliseconds bound) { return main.runUntil(until, bound); };
    // A second of the client's clock: the main loop pumped, then the clock advanced.
    auto tick = [&](const std::function<bool()>& until) {
      const bool done = pump(until, milliseconds(150));
      rt::Clock::shared().advance(std::chrono::seconds(1));
      return done;
    };
    auto login = [&] {
      auto module = SVLoginModule::create("127.0.0.1", loginPort_);
      module->setSessionAccess(SessionManagerAccess::shared());
      module->addDelegate(std::static_pointer_cast<LoginModuleDelegate>(listener), rt::mainQueue());
      const int ends = listener->moduleEnds;
      module->loginRequest(account, "secret");
      for (int second = 0; second < 25; ++second)
        if (tick([&] { return listener->loggedIn || listener->moduleEnds > ends; })) break;
      module->removeDelegate(static_cast<LoginModuleDelegate*>(listener.get()));
    };

    // Under the spoiling: the login, the root's start (server list, offline
    // query, stream), sends and pushes, ten seconds of the clock.
    login();
    auto root = SVTcpRootOperation::sharedRootOperation();
    root->start();
    SVCHChatSendMessageHelper helper;
    for (int i = 0; i < kSpoiltSends; ++i) helper.sendMessageWith(outgoingText(user, "send " + std::to_string(i)), to());
    for (int i = 0; i < kSpoiltPushes; ++i) {
      store(user, "push " + std::to_string(i), true);
      tick([] { return false; });
    }

    // The spoiling stops; a person signs in again if the login had not passed.
    proxy_.mutate(std::nullopt);
    for (int attempt = 0; attempt < 3 && !listener->loggedIn; ++attempt) {
      out.loginRetried = true;
      login();
    }
    if (!listener->loggedIn) fault("the login never passed once the spoiling stopped");
    const std::string fresh = store(user, "after the spoiling", true);
    // Waited for past the bound, to tell a late client from one that never comes back.
    int backAfter = -1;
    for (int second = 0; second <= kGiveUpSeconds && backAfter < 0; ++second)
      if (tick([&] { return read(fresh); })) backAfter = second;
    out.backAfter = backAfter;
    if (backAfter < 0 || backAfter > kBackWithinSeconds) {
      out.hung = true;
      out.never = backAfter < 0;
      fault("a message pushed after the spoiling stopped was not acknowledged within " +
            std::to_string(kBackWithinSeconds) + " s (" +
            (backAfter < 0 ? "not in " + std::to_string(kGiveUpSeconds) + " s" : "after " + std::to_string(backAfter) + " s") +
            "; stream state " + std::to_string(manager->coreStream()->state()) + ")");
    }

    // What still waits, asked for with nothing spoilt; then the store.
    ChatPostings loads({SVCHChatDbOperation::kLoadChatDataNotification});
    center->requestQueryMessage();
    if (!pump([&] { return !loads.heard(SVCHChatDbOperation::kLoadChatDataNotification).empty(); }, milliseconds(5000)))
      fault("the last offline query never ended");
    if (!SVCHChatDbOperation::sharedOperation()->waitUntilIdle(std::chrono::seconds(5))) fault("the store never idled");
    for (int second = 0; second < 3; ++second) tick([] { return false; });
    main.drain();

    const auto stored = storedIds(uid);
    for (const auto& [id, copies] : stored) {
      if (id.empty() || WireIdentifier::isSafe(id)) continue;
      ++out.unsafeIds;
      fault("an id not safe to keep is stored (" + std::to_string(id.size()) + " bytes)");
    }
    for (const auto& m : backend_->directory().messages()) {
      if (std::find(m.acceptors.begin(), m.acceptors.end(), user) == m.acceptors.end() || !m.read) continue;
      const int copies = stored.count(m.messageID) ? stored.at(m.messageID) : 0;
      if (copies != 1) fault("message " + m.messageID + " acknowledged and stored " + std::to_string(copies) + " times");
    }

    manager->disconnect();
    main.drain();
    center->removeDelegate(static_cast<SVChatMessageCenterDelegate*>(listener.get()));
    rt::Singletons::resetAll();
    std::error_code ignored;
    std::filesystem::remove_all(SVDB::storeFolder(uid), ignored);
    return out;
  }

  // A text for the user kept by the stand-in, pushed to their stream when asked.
  std::string store(uint32_t user, const std::string& text, bool pushed) {
    backend::ImStoredMessage stored;
    stored.senderUserId = pushed ? kSpoiltPushSender : 90;
    stored.acceptors = {user};
    stored.messageType = 1001;
    stored.createTime = 1700000000;
    auto model = SVTextChatMessaegModel::create();
    model->content = text;
    stored.content = *ChatMessageCoder::encode(*model);
    stored.messageID = backend_->directory().saveMessage(stored);
    if (pushed) {
      const auto frame = backend::pushOf(stored);
      backend_->imServer().push(user, wire::value(wire::CommandId::ServerPush), &frame);
    }
    return stored.messageID;
  }
  bool read(const std::string& id) const {
    for (const auto& m : backend_->directory().messages())
      if (m.messageID == id) return m.read;
    return false;
  }
  static rt::Json to() { return {{"toUserId", std::to_string(kMutationPeer)}, {"qunType", "0"}, {"qunId", "0"}}; }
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

  std::unique_ptr<backend::ImBackend> backend_;
  backend::FrameMutatingProxy proxy_;
  uint16_t loginPort_ = 0;
  uint16_t serverListPort_ = 0;
  uint16_t fileEntryPort_ = 0;
};

// Runs when KELPA_MUTATION_SWEEP gives the number of seeds, from
// KELPA_MUTATION_SEED (default 1); KELPA_MUTATION_SWEEP_ALL goes on past a
// failing seed.
TEST_F(ChatMutationSweepTest, AClientSpoiltBySeededFramesComesBackAndKeepsOnlySafeIdsOnce) {
  const char* firstText = std::getenv("KELPA_MUTATION_SEED");
  const char* countText = std::getenv("KELPA_MUTATION_SWEEP");
  if (!countText) GTEST_SKIP() << "set KELPA_MUTATION_SWEEP to the number of seeds to run";
  const uint64_t first = firstText ? std::strtoull(firstText, nullptr, 10) : 1;
  const int count = std::max(1, std::atoi(countText));
  const bool all = std::getenv("KELPA_MUTATION_SWEEP_ALL") != nullptr;
  size_t failed = 0, hung = 0, never = 0, unsafe = 0, retried = 0;
  int slowest = 0;
  std::array<uint64_t, backend::kFrameMutationKinds> kinds{};
  uint64_t frames = 0;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count); ++seed) {
    const Outcome outcome = runSession(seed);
    const auto counts = proxy_.counts();
    for (size_t k = 0; k < kinds.size(); ++k) kinds[k] += counts[k];
    frames += proxy_.framesSeen();
    failed += !outcome.faults.empty();
    hung += outcome.hung;
    never += outcome.never;
    slowest = std::max(slowest, outcome.backAfter);
    unsafe += outcome.unsafeIds;
    retried += outcome.loginRetried;
    for (const auto& f : outcome.faults) ADD_FAILURE() << "seed " << seed << ": " << f;
    if (HasFailure() && !all) break;
  }
  uint64_t spoilt = 0;
  for (auto k : kinds) spoilt += k;
  std::printf("mutation seeds %llu..%llu: %zu failed, %zu not back within %d s (%zu not within %d s; the slowest back after %d s), %zu unsafe ids stored, "
              "%zu logins tried again; "
              "frames relayed %llu; spoilt",
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(first + count - 1), failed,
              hung, kBackWithinSeconds, never, kGiveUpSeconds, slowest, unsafe, retried, static_cast<unsigned long long>(frames));
  for (size_t k = 0; k < kinds.size(); ++k)
    std::printf(" %s %llu", backend::FrameMutatingProxy::name(static_cast<backend::FrameMutation>(k)),
                static_cast<unsigned long long>(kinds[k]));
  std::printf("\n");
  EXPECT_GT(spoilt, 0u) << "the relay spoilt nothing";
}

}  // namespace
