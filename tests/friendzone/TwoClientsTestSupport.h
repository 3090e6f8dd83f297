#pragma once

// Two people on one stand-in, each signed in through the real login in turn:
// the pupil of the screen fixture and a second user, "wangfang". Switching
// signs the one out as the client's logout does (IM connections closed, the
// user's records and session ended) and the other in, so each session runs
// the whole client: its friend-zone manager and stores, and the notices its
// login fetches from the IM stand-in. The friend zone's notices travel as the
// IM stand-in's pushes of message type 1003, live or kept for the next login.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/session/UserSession.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "im/session/SVKPManager.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/modal/ActionSheet.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/im/FriendZoneNoticePush.h"

namespace two_clients_test {

inline constexpr const char* kOtherAccount = "wangfang";
inline constexpr const char* kOtherPassword = "secret2";
inline constexpr const char* kOtherName = "王芳";

class TwoClientsTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    routes = backend::FriendZoneRoutes::install(*server);
    routes->setNoticeSink([im = im.get()](std::int64_t author, const std::string& notice) {
      backend::pushFriendZoneNotice(*im, static_cast<std::uint32_t>(author), notice);
    });
    backend::BackendUser other;
    other.userName = kOtherAccount;
    other.password = kOtherPassword;
    other.realName = kOtherName;
    other_ = server->data().addUser(other);
  }
  void TearDown() override {
    for (const auto& sheet : ui::ActionSheet::visibleSheets()) sheet->dismissWithClickedButtonIndex(1, false);
    routes->setNoticeSink(nullptr);
    ScreenTest::TearDown();
  }

  std::int64_t pupilId() const { return pupil.userId; }
  std::int64_t otherId() const { return other_.userId; }
  std::string signedIn() const { return UserSession::currentUserId().value_or(""); }

  // Signs the current user out and the other one in: the pupil becomes the
  // second user and back.
  void switchUser() {
    const bool toOther = signedIn() == std::to_string(pupilId());
    settleRequests();
    SVKPManager::sharedInstance()->disconnect();
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
    rt::RunLoop::main().drain();
    delegate->answers.clear();
    const std::size_t lists = im->serverListServer().receivedCount(wire::CommandId::ServerList);
    auto ends = toOther ? login(kOtherAccount, kOtherPassword) : login(login_test::kAccount, login_test::kPassword);
    ASSERT_TRUE(pumpUntil(
        [&] { return im->serverListServer().receivedCount(wire::CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(1, *ends, 0));
    ASSERT_TRUE(delegate->answers.front().finished) << "the login did not finish";
    ASSERT_EQ(signedIn(), std::to_string(toOther ? otherId() : pupilId()));
  }
  // Lets every request in flight come back and its report run.
  void settleRequests() {
    ASSERT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
  }
  // Waits until the signed-in user's notice store counts `count` pending notices.
  ::testing::AssertionResult noticesCount(int count) {
    if (pumpUntil([count] { return SVFDNewMsgNotify::getInstance()->unReadCount() == count; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the notice store counts " << SVFDNewMsgNotify::getInstance()->unReadCount()
                                         << " pending notices, not " << count;
  }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  backend::BackendUser other_;
};

}  // namespace two_clients_test
