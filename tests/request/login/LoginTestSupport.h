#pragma once

// What the login tests share: both halves of the back-end stand-in on
// loopback with their user stores joined (one account, one token for the IM
// login and the HTTP API), the client pointed at them (API hosts, entry host,
// login service), and a listener of the login module that counts the ends of
// its connection, so a test can wait until a late close has been delivered.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "im/module/login/SVLoginModule.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "im/session/SVKPManager.h"
#include "request/login/SVLoginDataController.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/im/ImBackend.h"

namespace login_test {

inline constexpr const char* kAccount = "pupil";
inline constexpr const char* kPassword = "secret";
inline constexpr const char* kRealName = "韩梅梅";

// Fault switches of the IM stand-in, set by `set`.
inline backend::ImFaults imFaults(const std::function<void(backend::ImFaults&)>& set) {
  backend::ImFaults faults;
  set(faults);
  return faults;
}

// Counts the ends of a login module's connections that it did not close itself.
class ModuleEnds : public LoginModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { ++ends; }
  std::atomic<int> ends{0};
};

class LoginStandInTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    im = std::move(started.value());
    im->directory().shareAccounts(server->sharedData());
    backend::BackendUser account;
    account.userName = kAccount;
    account.password = kPassword;
    account.realName = kRealName;
    pupil = server->data().addUser(account);

    const auto& config = im->config();
    auto manager = SVKPManager::sharedInstance();
    manager->setServerListHost(config.host, config.serverListPort);
    manager->setFileServiceEntryPort(config.fileEntryPort);
    SVLoginDataController::setLoginHost(config.host, config.loginPort);

    controller = SVLoginDataController::create();
    controller->setDelegate(delegate);
  }
  void TearDown() override {
    controller.reset();
    SVKPManager::sharedInstance()->disconnect();
    rt::RunLoop::main().drain();
    im.reset();
    StandInTest::TearDown();
  }

  // Starts a login and listens to the new login module's connection ends.
  std::shared_ptr<ModuleEnds> login(const std::string& account, const std::string& password,
                                    SVLoginDataController::Account kind = SVLoginDataController::Account::kTyped) {
    controller->doRequestLogin(account, password, kind);
    auto ends = std::make_shared<ModuleEnds>();
    controller->loginModule()->addDelegate(ends, rt::mainQueue());
    return ends;
  }
  // Pumps until the delegate heard `answers` answers and the login module's
  // connections ended `ends` times (closes it makes itself after a reply are
  // not reported), then lets whatever is queued run.
  bool settle(std::size_t answers, const ModuleEnds& moduleEnds, int ends) {
    const bool done =
        pumpUntil([&] { return delegate->answers.size() >= answers && moduleEnds.ends.load() >= ends; });
    rt::RunLoop::main().drain();
    return done;
  }

  std::unique_ptr<backend::ImBackend> im;
  backend::BackendUser pupil;
  std::shared_ptr<SVLoginDataController> controller;
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

}  // namespace login_test
