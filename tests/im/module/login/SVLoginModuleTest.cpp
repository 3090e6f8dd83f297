/*
 * Runs the login exchange end to end against a test backend: the login answer sets or clears the
 * stored access token, and a server list request follows on another server, behind a session
 * check. LoginRecorder turns the delegate calls into text events, and the tests wait for those
 * events before they read the token and ports held by the shared SVKPManager. That manager
 * outlives a single test, so SetUp resets its token first. Faults put on one backend server cut or
 * slow a chosen step, which must end in a "down:" event and no addresses.
 */
#include "im/module/login/SVLoginModule.h"

#include <gtest/gtest.h>

#include "im/core/tcp/SVSocket.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/center/ChatCenterTestSupport.h"

namespace {

using wire::CommandId;

// Events: "login:<result>:<token>", "servers:<im>|<store>", "down:<code>".
class LoginRecorder : public LoginModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status& error) override {
    log.add("down:" + std::to_string(error.code()));
  }
  // An empty token leaves the event ending in its colon, as in "login:10004:", which is the text
  // the refusal test waits for.
  void loginResponse(int32_t result, const std::string& token, long, const std::string&, const std::string&) override {
    log.add("login:" + std::to_string(result) + ":" + token);
  }
  void serverListResponseResult(int32_t, const std::string& im, const std::string& store, const std::string&) override {
    log.add("servers:" + im + "|" + store);
  }
  EventLog log;
};

class SVLoginModuleTest : public ChatCenterFixture {
 protected:
  // Waits (bounded) for an event that starts with the prefix.
  static bool waitForPrefix(EventLog& log, const std::string& prefix) {
    // seen is the index of the next unread event, and waitForCount(seen + 1) makes sure it exists
    // before it is read. With "login:0:t" and then "down:5" in the log, a search for "down:"
    // passes over index 0 and returns true at index 1. The bound applies to each further event,
    // not to the whole search.
    for (size_t seen = 0;; ++seen) {
      if (!log.waitForCount(seen + 1)) return false;
      if (log.events()[seen].rfind(prefix, 0) == 0) return true;
    }
  }
  void SetUp() override {
    ChatCenterFixture::SetUp();
    SVKPManager::sharedInstance()->setAccessToken("");
    // The module is given just the login address; it takes the server list's address from the
    // shared manager, so this must be set before a login is requested.
    SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", backend_->config().serverListPort);
    module_ = SVLoginModule::create("127.0.0.1", backend_->config().loginPort);
    module_->setSessionAccess(SessionManagerAccess::shared());
    module_->addDelegate(listener_, listenerQueue_);
  }
  // Builds the exact event that a good server list gives. The failure tests count it and expect
  // zero.
  std::string servers() const {
    const auto& c = backend_->config();
    return "servers:127.0.0.1:" + std::to_string(c.imPort) + "|127.0.0.1:" + std::to_string(c.messageStorePort);
  }

  std::shared_ptr<SVLoginModule> module_;
  std::shared_ptr<LoginRecorder> listener_ = std::make_shared<LoginRecorder>();
};

TEST_F(SVLoginModuleTest, ALoginStoresTheTokensThenFetchesAndStoresTheServerList) {
  // Port 1 is a marker: had the module itself repointed the message centre, the check of
  // hostPort() below would find the backend's port instead.
  center_->setHostPort(1);
  module_->loginRequest("pupil", "secret");
  // The reads below do not wait again, so they also require that the module stores the token and
  // the ports before it tells its listeners.
  ASSERT_TRUE(listener_->log.waitFor(servers()));
  const auto token = SVKPManager::sharedInstance()->accessToken();
  EXPECT_FALSE(token.empty());
  // Taking the front event also checks the order: the login is reported before the server list.
  EXPECT_EQ(listener_->log.events().front(), "login:0:" + token);
  auto addresses = SVKPManager::sharedInstance();
  EXPECT_EQ(addresses->messagePort(), backend_->config().imPort);
  EXPECT_EQ(addresses->messageStoragePort(), backend_->config().messageStorePort);
  // Pointing the message centre is the root operation's work, not the module's.
  EXPECT_EQ(center_->hostPort(), 1u);
  // The server list went out on an authenticated channel.
  EXPECT_EQ(backend_->serverListServer().receivedCount(CommandId::SessionCheck), 1u);
}

TEST_F(SVLoginModuleTest, RefusedLoginsClearTheTokensAndStillAskForTheServerList) {
  struct Case {
    std::string user, password;
    int32_t result;
  };
  // The last password differs from the right one by a single non-ASCII letter and must be refused
  // with 10004, like any other wrong password.
  const Case cases[] = {{"pupil", "wrong", 10004}, {"nobody", "secret", 4101}, {"pupil", "sécret", 10004}};
  for (const auto& c : cases) {
    // SetUp leaves the token empty, so a non-empty one is planted here; otherwise the check for an
    // empty token would pass even if nothing cleared it.
    SVKPManager::sharedInstance()->setAccessToken("stale");
    // Frames pile up over the cases, so the count is taken before the request and the wait below
    // looks for a higher one.
    const size_t asked = backend_->serverListServer().receivedCount(CommandId::SessionCheck);
    auto listener = std::make_shared<LoginRecorder>();
    auto module = SVLoginModule::create("127.0.0.1", backend_->config().loginPort);
    module->setSessionAccess(SessionManagerAccess::shared());
    module->addDelegate(listener, listenerQueue_);
    module->loginRequest(c.user, c.password);
    ASSERT_TRUE(listener->log.waitFor("login:" + std::to_string(c.result) + ":")) << c.user;
    EXPECT_TRUE(SVKPManager::sharedInstance()->accessToken().empty());
    EXPECT_TRUE(backend_->serverListServer().waitUntil([&](const auto& frames) {
      return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
               return f.command == wire::value(CommandId::SessionCheck);
             })) > asked;
    }));
    // The session check without a token is refused: no addresses reach anyone.
    EXPECT_EQ(listener->log.count(servers()), 0u);
  }
}

TEST_F(SVLoginModuleTest, ACutAtEachStepEndsInAReportedFailure) {
  struct Case {
    // The server is named by its accessor, which is then called on the current test's backend with
    // the .* operator.
    backend::ImFrameServer& (backend::ImBackend::*server)();
    CommandId cutAt;
  };
  const Case cases[] = {{&backend::ImBackend::loginServer, CommandId::Login},
                        {&backend::ImBackend::serverListServer, CommandId::SessionCheck},
                        {&backend::ImBackend::serverListServer, CommandId::ServerList}};
  for (const auto& c : cases) {
    ((*backend_).*c.server)().setFaults(imFaults([&](auto& f) { f.cutAtCommand = wire::value(c.cutAt); }));
    auto listener = std::make_shared<LoginRecorder>();
    auto module = SVLoginModule::create("127.0.0.1", backend_->config().loginPort);
    module->setSessionAccess(SessionManagerAccess::shared());
    module->addDelegate(listener, listenerQueue_);
    module->loginRequest("pupil", "secret");
    // When the cut comes after the login step, a "login:0:" event precedes the failure, so the
    // search has to look past the first event.
    EXPECT_TRUE(waitForPrefix(listener->log, "down:")) << wire::value(c.cutAt);
    EXPECT_EQ(listener->log.count(servers()), 0u);
    ((*backend_).*c.server)().setFaults({});
  }
}

// A reply that trickles in (a byte every 5 s, inside the read time-out) ends
// the exchange at its deadline, reported once, whether it is the login's
// answer, the server list's or its session check's (whose own deadline comes
// first).
TEST_F(SVLoginModuleTest, ATricklingReplyEndsTheExchangeAtItsDeadline) {
  // With the manual clock, time moves only through advance(), so deadlines pass without being
  // waited for in real time.
  rt::Clock::shared().setManual(true);
  struct Case {
    backend::ImFrameServer& (backend::ImBackend::*server)();
    CommandId reply;
    std::string down;
    // In seconds; it also bounds the loop that advances the clock.
    double deadline;
  };
  const std::string timedOut = "down:" + std::to_string(SVLoginModule::kErrorTimedOut);
  const Case cases[] = {
      {&backend::ImBackend::loginServer, CommandId::LoginAck, timedOut, SVLoginModule::kExchangeDeadline},
      {&backend::ImBackend::serverListServer, CommandId::SessionCheckAck,
       "down:" + std::to_string(SVSocket::kErrorSessionCheckTimeout), SVSocket::kSessionCheckDeadline},
      {&backend::ImBackend::serverListServer, CommandId::ServerListAck, timedOut, SVLoginModule::kExchangeDeadline}};
  for (const auto& c : cases) {
    SCOPED_TRACE(wire::value(c.reply));
    auto& server = ((*backend_).*c.server)();
    server.setFaults(imFaults([&](auto& f) {
      f.trickleReplyCommand = wire::value(c.reply);
      f.trickleEvery = std::chrono::seconds(5);
    }));
    auto listener = std::make_shared<LoginRecorder>();
    auto module = SVLoginModule::create("127.0.0.1", backend_->config().loginPort);
    module->setSessionAccess(SessionManagerAccess::shared());
    module->addDelegate(listener, listenerQueue_);
    module->loginRequest("pupil", "secret");
    const size_t before = server.received().size();
    ASSERT_TRUE(server.waitUntil([&](const auto& frames) { return frames.size() > before; }));
    double waited = 0;
    // Each pass moves the clock by one second, then gives the other threads up to 50 ms of real
    // time to report. The loop may run one second past the deadline: a deadline of 10 would allow
    // 11 passes.
    while (waited < c.deadline + 1 && listener->log.countPrefix("down:") == 0) {
      rt::Clock::shared().advance(std::chrono::seconds(1));
      waited += 1;
      (void)listener->log.waitForPrefix("down:", std::chrono::milliseconds(50));
    }
    ASSERT_EQ(listener->log.count(c.down), 1u) << "after " << waited << " s";
    EXPECT_EQ(listener->log.count(servers()), 0u);
    // A further 150 seconds (30 steps of 5) give the rest of the trickle and any leftover timer
    // the chance to cause a second report; the main run loop is drained so that queued work runs
    // before the count.
    for (int i = 0; i < 30; ++i) rt::Clock::shared().advance(std::chrono::seconds(5));
    rt::RunLoop::main().drain();
    EXPECT_EQ(listener->log.countPrefix("down:"), 1u) << "reported once";
    // Without this, the first case's slow login answer would also hold up the logins of the next
    // two cases, which must get as far as the server list.
    server.setFaults({});
  }
}

TEST_F(SVLoginModuleTest, ARefusedConnectIsReportedAtOnce) {
  // An empty host and port 0 cannot be connected to, so the failure has to come from the connect
  // step itself, before any request is sent.
  auto module = SVLoginModule::create("", 0);
  module->setSessionAccess(SessionManagerAccess::shared());
  module->addDelegate(listener_, listenerQueue_);
  module->loginRequest("pupil", "secret");
  EXPECT_TRUE(listener_->log.waitFor("down:3000"));
}

}  // namespace
