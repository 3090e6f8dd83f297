#include "im/module/user/SVUserModule.h"

#include <gtest/gtest.h>

#include <mutex>

#include "im/core/tcp/SVCoreStream.h"
#include "im/module/user/UserModuleDelegate.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/ApnsServer.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireValues.h"
#include "tests/im/core/SocketTestSupport.h"

namespace {

using wire::CommandId;

// Hears "status:<result>" and "users:<result>:<id>/<term>/<status>,...".
class UserListener : public UserModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { log.add("down"); }
  void responseChageuserStatus(int32_t result) override { log.add("status:" + std::to_string(result)); }
  // Flattens a whole reply into one string, so result, entry order and fields are compared in one
  // go. Offline user 77 adds "77/<term>/0,", while a reply without entries stays at "users:0:".
  void responseUserStatus(int32_t result, const std::vector<UserStatusEntry>& entries) override {
    std::string text = "users:" + std::to_string(result) + ":";
    for (const auto& e : entries)
      text += std::to_string(e.userID) + "/" + std::to_string(e.terminalType) + "/" + std::to_string(e.status) + ",";
    log.add(text);
  }
  EventLog log;
};

class SVUserModuleTest : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    stream_->addDelegate(socketRecorder_, listenerQueue_);
    stream_->setAuthenticate(credentials());
    module_->addDelegate(listener_, listenerQueue_);
    ASSERT_TRUE(module_->activate(stream_));
  }
  void TearDown() override { stream_->disconnect(); }

  // Returns once the recorder has heard "auth", so that requests made next find the stream signed
  // in and not merely connected.
  void connect() {
    ASSERT_TRUE(stream_->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
    ASSERT_TRUE(socketRecorder_->log.waitFor("auth"));
  }
  // Replaces the stand-in's handler of `command` by one that records the
  // decoded request as "<command>:<text>" and then answers as given.
  template <typename Req>
  void capture(CommandId command, std::function<std::string(const Req&)> describe,
               std::function<void(backend::ImRequest&)> answer = nullptr) {
    // The handler holds requests_ by shared pointer, so the log lives as long as the server keeps
    // the handler. Without an answer function it sends nothing back; a request that fails to
    // decode is logged as "undecodable" and so fails the comparison.
    backend_->imServer().on(command, [requests = requests_, command, describe, answer](backend::ImRequest& r) {
      auto req = r.decode<Req>();
      requests->add(std::to_string(wire::value(command)) + ":" + (req.ok() ? describe(*req) : "undecodable"));
      if (answer) answer(r);
    });
  }

  std::shared_ptr<SVCoreStream> stream_ = SVCoreStream::create();
  std::shared_ptr<SVUserModule> module_ = SVUserModule::create();
  std::shared_ptr<UserListener> listener_ = std::make_shared<UserListener>();
  std::shared_ptr<SocketRecorder> socketRecorder_ = std::make_shared<SocketRecorder>();
  std::shared_ptr<EventLog> requests_ = std::make_shared<EventLog>();
};

// Every request goes out on the stream with the fields the server reads.
TEST_F(SVUserModuleTest, RequestsCarryTheirFields) {
  // requestDeviceToken() takes no argument: the token comes from the user defaults under this key.
  // The "aaa" expected below is the start of these 64 letters.
  rt::UserDefaults::standard().setString(SVUserModule::kDeviceTokenKey, std::string(64, 'a'));
  // The last part logs whether the user id is present at all, not its value. "2008:1/2001/0/0"
  // therefore reads as status 1, application id 2001, 64-bit id 0 and no user id set.
  capture<wire::changeStatusReq>(CommandId::ChangeStatus, [](const wire::changeStatusReq& q) {
    return std::to_string(q.newstatus().cstatus()) + "/" + std::to_string(q.dwappid()) + "/" +
           std::to_string(q.ddwid64()) + "/" + std::to_string(q.newstatus().has_dwuserid());
  });
  capture<wire::AppleUserReportDeviceTokenReq>(CommandId::ReportDeviceToken, [](const auto& q) {
    return q.strdevicetoken().substr(0, 3) + "/" + std::to_string(q.dwappid()) + "/" + std::to_string(q.dwsoftver()) +
           "/" + std::to_string(q.dwcertype()) + "/" + std::to_string(q.ddwid64());
  });
  capture<wire::ApnsMsgNoReaderReq>(CommandId::ApnsMsgNoReader,
                                    [](const auto& q) { return std::to_string(q.number()); });
  capture<wire::ApnsMsgSelfReq>(CommandId::ApnsMsgSelf, [](const auto& q) { return std::to_string(q.number()); });
  capture<wire::SelectMsgSelfReq>(CommandId::SelectMsgSelf, [](const auto&) { return std::string("-"); });
  // The ids are logged in the order they travel, a comma after each: {5, 3, 9} gives "5,3,9," and
  // then "/2001" for the application id. A module that sorted them would fail.
  capture<wire::queryStatusReq>(CommandId::QueryStatus, [](const wire::queryStatusReq& q) {
    std::string ids;
    for (uint32_t id : q.dwrelationuserid()) ids += std::to_string(id) + ",";
    return ids + "/" + std::to_string(q.dwtoappid());
  });
  connect();

  struct Case {
    std::function<void(SVUserModule&)> request;
    std::string expected;
  };
  // The number before the colon is the command's wire value. The second changeStatus row passes
  // 999 and expects the same text as the first, so that argument must not show in the fields
  // logged.
  const Case cases[] = {
      {[](SVUserModule& m) { m.changeStatus(1); }, "2008:1/2001/0/0"},
      {[](SVUserModule& m) { m.changeStatus(1, 999); }, "2008:1/2001/0/0"},
      {[](SVUserModule& m) { m.requestDeviceToken(); }, "2500:aaa/2001/1/0/121212121212"},
      {[](SVUserModule& m) { m.requestApnsMsgNoReader(12); }, "2504:12"},
      {[](SVUserModule& m) { m.requestApnsMsgSelf(3); }, "2502:3"},
      {[](SVUserModule& m) { m.requestSelectMsgSelf(); }, "2507:-"},
      {[](SVUserModule& m) { m.requsetUserStatus({5, 3, 9}); }, "2006:5,3,9,/2001"},
  };
  for (const auto& c : cases) {
    c.request(*module_);
    EXPECT_TRUE(requests_->waitFor(c.expected)) << c.expected;
  }
}

// Two listeners on different queues must both get all three replies. The signed-in user comes back
// with status 1 and 77 with 0, and an empty id list still gets a reply, one with no entries.
TEST_F(SVUserModuleTest, RepliesReachTheListenersOnEveryQueue) {
  auto second = std::make_shared<UserListener>();
  module_->addDelegate(second, rt::SerialQueue::create("test.second"));
  connect();
  module_->changeStatus(1);
  module_->requsetUserStatus({kUserID, 77});
  module_->requsetUserStatus({});
  const std::string term = std::to_string(wire::value(wire::TerminalType::iPhone));
  for (auto* log : {&listener_->log, &second->log}) {
    EXPECT_TRUE(log->waitFor("status:0"));
    EXPECT_TRUE(log->waitFor("users:0:" + std::to_string(kUserID) + "/" + term + "/1,77/" + term + "/0,"));
    EXPECT_TRUE(log->waitFor("users:0:"));
  }
}

// A request made while the stream is down is lost, also once it is up again.
TEST_F(SVUserModuleTest, RequestsWhileTheStreamIsDownAreLost) {
  module_->changeStatus(1);
  module_->requestDeviceToken();
  module_->requsetUserStatus({kUserID});
  // The requests are handled on the module's queue: let them meet the stream
  // still down, not the connection made next.
  module_->moduleQueue()->sync([] {});
  connect();
  // This request is the marker: once the server has it, anything sent earlier on the same stream
  // would have arrived too, so the zero counts below are conclusive.
  module_->requestApnsMsgSelf(1);
  ASSERT_TRUE(backend_->imServer().waitUntil([](const std::vector<backend::ImReceivedFrame>& frames) {
    return std::any_of(frames.begin(), frames.end(),
                       [](const auto& f) { return f.command == wire::value(CommandId::ApnsMsgSelf); });
  }));
  EXPECT_EQ(backend_->imServer().receivedCount(CommandId::ChangeStatus), 0u);
  EXPECT_EQ(backend_->imServer().receivedCount(CommandId::ReportDeviceToken), 0u);
  EXPECT_EQ(backend_->imServer().receivedCount(CommandId::QueryStatus), 0u);
  // Losing requests and then connecting must not look like a disconnect to the listener.
  EXPECT_EQ(listener_->log.count("down"), 0u);
}

// The close comes from the server's side, so the news has to pass from the stream through the
// module to moduleDidDisconnect, which logs "down".
TEST_F(SVUserModuleTest, ADroppedStreamIsReported) {
  connect();
  backend_->imServer().closeAll();
  EXPECT_TRUE(listener_->log.waitFor("down"));
}

}  // namespace
