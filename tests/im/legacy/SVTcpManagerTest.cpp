#include "im/legacy/SVTcpManager.h"

#include <gtest/gtest.h>

#include "im/legacy/SVTcpMessage.h"
#include "im/legacy/SVTcpMessageModule.h"
#include "im/legacy/SVTcpNotificationModule.h"
#include "im/legacy/SVTcpParser.h"
#include "im/legacy/SVTcpReconnect.h"
#include "im/legacy/SVTcpUserModule.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

struct Listener : SVTcpUserModuleDelegate, SVTcpNotificationModuleDelegate, SVTCpMessageModuleDelegate {
  int calls = 0;  // main queue only
  void onlineUserResponse(const std::vector<uint32_t>&) override { ++calls; }
  void onlieUserRequestFailCode(long) override { ++calls; }
  void timeoutOrDisconnectWithError(const rt::Status&) override { ++calls; }
  void sendMessageFail(const std::shared_ptr<SVTcpMessage>&, const rt::Status&) override { ++calls; }
};

struct CountingMessageModule : SVTcpMessageModule {
  std::atomic<int> sends{0}, fileSends{0};
  void sendMessage(const std::shared_ptr<SVTcpMessage>&) override { ++sends; }
  void sendFileMessage(const std::shared_ptr<SVTcpMessage>&) override { ++fileSends; }
};

TEST(SVTcpManager, OneManagerWhoseStackIsBuiltAndNeverConnected) {
  rt::Clock::shared().setManual(true);
  auto manager = SVTcpManager::sharedInstance();
  EXPECT_EQ(SVTcpManager::sharedInstance(), manager);
  EXPECT_EQ(SVTcpManager::allocWithZone(), nullptr);

  EXPECT_EQ(manager->hostPort(), 9364);
  EXPECT_EQ(manager->hostName(), SVTcpManager::kOlderServerHost);
  EXPECT_EQ(manager->stream()->keepAliveInterval(), 30);
  EXPECT_EQ(manager->stream()->readTimeout(), -1.0);
  EXPECT_TRUE(manager->moduleArray().empty());

  auto modules = manager->stream()->activateModules();
  ASSERT_EQ(modules.size(), 4u);
  EXPECT_EQ(modules[0]->moduleName(), "SVTcpReconnect");
  EXPECT_EQ(modules[1]->moduleName(), "SVTcpMessageModule");
  EXPECT_EQ(modules[2]->moduleName(), "SVTcpNotificationModule");
  EXPECT_EQ(modules[3]->moduleName(), "SVTcpUserModule");
  EXPECT_EQ(manager->activateModuleByClass<SVTcpUserModule>(), modules[3]);
  EXPECT_EQ(manager->activateModuleByClass<SVTcpModule>(), modules[3]);  // the last of the class or a subclass

  EXPECT_TRUE(manager->connect());
  rt::Clock::shared().advance(std::chrono::minutes(2));
  EXPECT_EQ(manager->stream()->parser(), nullptr);
  EXPECT_FALSE(manager->stream()->hasKeepAliveTimer());
  EXPECT_EQ(manager->stream()->numberOfBytesSent(), 0u);
  EXPECT_FALSE(manager->activateModuleByClass<SVTcpReconnect>()->hasReconnectTimer());
}

TEST(SVTcpManager, RelationCodeRegistersAndQueriesWithoutAnyTraffic) {
  auto manager = SVTcpManager::sharedInstance();
  auto listener = std::make_shared<Listener>();
  auto user = manager->activateModuleByClass<SVTcpUserModule>();
  auto notification = manager->activateModuleByClass<SVTcpNotificationModule>();
  ASSERT_TRUE(user && notification);
  user->addDelegate(listener, rt::mainQueue());
  notification->addDelegate(listener, rt::mainQueue());

  std::vector<uint32_t> ids(1200);
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<uint32_t>(i + 1);
  for (size_t start = 0; start < ids.size(); start += 500) {
    std::vector<uint32_t> slice(ids.begin() + start, ids.begin() + std::min(ids.size(), start + 500));
    user->queryUserStatus(slice, 42);
  }
  manager->activateModuleByClass<SVTcpMessageModule>()->pullOfflineMessage(0, 42);
  user->moduleQueue()->sync([] {});
  manager->stream()->channelQueue()->sync([] {});
  rt::RunLoop::main().drain();
  EXPECT_EQ(listener->calls, 0);
  EXPECT_EQ(user->delegateCount(), 1u);
  EXPECT_EQ(manager->stream()->numberOfBytesSent(), 0u);
}

TEST(SVTcpManager, ActivateModuleKeepsOnePerClass) {
  auto manager = SVTcpManager::sharedInstance();
  auto first = SVTcpModule::create<SVTcpUserModule>();
  auto second = SVTcpModule::create<SVTcpUserModule>();
  manager->activateModule(first);
  manager->activateModule(second);
  ASSERT_EQ(manager->moduleArray().size(), 1u);
  EXPECT_EQ(manager->activateModuleByClass<SVTcpUserModule>(), first);
  EXPECT_FALSE(first->activate(manager->stream()));  // already has a channel
  manager->deactivate(first);
  EXPECT_TRUE(manager->moduleArray().empty());
  EXPECT_EQ(first->SVTcpChannel(), nullptr);
}

TEST(SVTcpMessageModule, SendsAcceptOnlyTheirOwnMessageClass) {
  auto module = SVTcpModule::create<CountingMessageModule>();
  auto text = SVTcpMessage::messageWithType<SVTextMessage>(1);
  auto voice = SVTcpMessage::messageWithType<SVVoiceMessage>(1);
  module->sendTextMessage(voice);
  module->sendTextMessage(text);
  module->sendVoiceMessage(text);
  module->sendVoiceMessage(voice);
  module->sendHomeworkAnnouncement(voice);
  module->sendHomeworkAnnouncement(SVTcpMessage::messageWithType<SVMixtureMessage>(1));
  module->moduleQueue()->sync([] {});
  EXPECT_EQ(module->sends, 1);
  EXPECT_EQ(module->fileSends, 2);
}

}  // namespace
