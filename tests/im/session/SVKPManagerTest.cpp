#include "im/session/SVKPManager.h"

#include <gtest/gtest.h>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace {

TEST(SVKPManagerTest, IdentityLivesInTheDefaultsAndIsReadAgainOnEveryCall) {
  auto manager = SVKPManager::sharedInstance();
  EXPECT_EQ(manager->clientID(), 0);
  EXPECT_EQ(manager->clientKey(), "");
  EXPECT_EQ(manager->terminalType(), 0);

  manager->initializeWithAppkey(100018, "e1a4c09b3f52d87601bd4e9a2c7f3e18", 2);
  auto& defaults = rt::UserDefaults::standard();
  EXPECT_EQ(defaults.objectForKey("defaultInitializedAPPID"), 100018);
  EXPECT_EQ(defaults.objectForKey("defaultInitializedPassword"), "e1a4c09b3f52d87601bd4e9a2c7f3e18");
  EXPECT_EQ(defaults.objectForKey("defaultInitializedTerminalType"), 2);
  EXPECT_EQ(manager->clientID(), 100018);
  EXPECT_EQ(manager->clientKey(), "e1a4c09b3f52d87601bd4e9a2c7f3e18");
  EXPECT_EQ(manager->terminalType(), 2);

  defaults.setInteger("defaultInitializedAPPID", 7);
  EXPECT_EQ(manager->clientID(), 7) << "not cached in the manager";
  manager->initializeWithAppkey(100018, "", 2);
  EXPECT_EQ(defaults.objectForKey("defaultInitializedPassword"), "") << "no key stores an empty text";
}

TEST(SVKPManagerTest, TokensAreKeptInMemoryOnly) {
  auto manager = SVKPManager::sharedInstance();
  EXPECT_EQ(manager, SVKPManager::sharedInstance());
  EXPECT_EQ(manager->accessToken(), "");
  manager->setAccessToken("token-1");
  manager->setOpenID("open-1");
  manager->setRefreshToken("refresh-1");
  manager->setTokenType("bearer");
  manager->setTokenLifeCycle(3600);
  EXPECT_EQ(manager->accessToken(), "token-1");
  EXPECT_EQ(manager->openID(), "open-1");
  EXPECT_EQ(manager->refreshToken(), "refresh-1");
  EXPECT_EQ(manager->tokenType(), "bearer");
  EXPECT_EQ(manager->tokenLifeCycle(), 3600);

  const std::string stored = rt::UserDefaults::standard().dictionaryRepresentation().dump();
  EXPECT_EQ(stored.find("token-1"), std::string::npos);

  rt::Singletons::resetAll();
  auto fresh = SVKPManager::sharedInstance();
  EXPECT_EQ(fresh->accessToken(), "");
  EXPECT_EQ(fresh->openID(), "");
  EXPECT_EQ(fresh->tokenLifeCycle(), 0);
}

}  // namespace
