#pragma once

// What the request-layer tests share: the platform's HTTP fixture (a back-end
// stand-in per test with a seeded user, bounded pumping of the main queue)
// with the client's hosts pointed at the stand-in, the IM identity
// registered and (after signIn) the user's tokens in the IM session; and a
// delegate that records every answer with the thread it came on.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVRequestConnection.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "tests/platform/net/http/HttpTestSupport.h"
#include "tools/backend/http/HttpBackend.h"

namespace request_test {

inline constexpr std::int32_t kClientId = 100018;

// One answer a delegate heard.
struct Answer {
  bool finished = false;
  std::shared_ptr<SVRequestConnection> request;
  rt::Json userInfo;
  RequestResult result;               // finished
  std::optional<rt::Status> error;      // failed
  bool onMainThread = false;
};

class RecordingRequestDelegate : public SVRequestControllerDelegate {
 public:
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override {
    answers.push_back(Answer{true, request, userInfo, result, std::nullopt, rt::isMainThread()});
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override {
    answers.push_back(Answer{false, request, userInfo, RequestResult(), error, rt::isMainThread()});
  }

  std::vector<Answer> answers;
};

// The client's hosts, all pointing at the stand-in.
inline RequestHosts::Hosts hostsOf(const backend::HttpBackend::Endpoints& endpoints) {
  RequestHosts::Hosts hosts;
  hosts.apiHost = endpoints.host;
  hosts.apiPort = static_cast<std::uint16_t>(endpoints.apiPort);
  hosts.graphBaseURL = endpoints.graphBaseURL() + "/";
  hosts.uploadBaseURL = endpoints.uploadBaseURL();
  hosts.avatarBaseURL = endpoints.imageBaseURL();
  hosts.registrationBaseURL = endpoints.registrationBaseURL();
  hosts.webHost = endpoints.host;
  hosts.webPort = static_cast<std::uint16_t>(endpoints.apiPort);
  return hosts;
}

// The platform's HTTP test fixture (stand-in, seeded user, bounded pumping)
// with the client's hosts pointed at the stand-in and the IM identity registered.
class StandInTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    RequestHosts::configure(hostsOf(server->endpoints()));
    SVKPManager::sharedInstance()->initializeWithAppkey(kClientId, "client-key", 2);
  }
  // A request still on its way holds its connection and queue until its end is
  // delivered: let it arrive while the stand-in still answers, or the next
  // test's fresh singletons leave it to the leak checker.
  void TearDown() override {
    (void)rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                       std::chrono::seconds(5));
    HttpTest::TearDown();
  }

  // The seeded user's IM session, as a successful IM login leaves it.
  void signIn() const {
    auto manager = SVKPManager::sharedInstance();
    manager->setAccessToken(user.accessToken);
    manager->setOpenID(user.openId);
  }
  // Waits until the stand-in has received `count` requests in all.
  bool waitForRequests(std::size_t count) const {
    return pumpUntil([&] { return server->log().size() >= count; });
  }
};

}  // namespace request_test
