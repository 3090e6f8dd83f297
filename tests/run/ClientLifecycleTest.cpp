#include "tools/run/ClientLifecycle.h"

#include <gtest/gtest.h>

#include "app/shell/SVAppDelegate.h"
#include "foundation/session/UserSession.h"

namespace {

// Leaving the front reaches the delegate's background call (which forgets
// that the relations were fetched in this run), once per change: a window
// that loses focus and is then minimised goes to the background once.
TEST(ClientLifecycleTest, ChangesReachTheDelegateOncePerChange) {
  auto app = SVAppDelegate::sharedAppDelegate();
  run::ClientLifecycle lifecycle(app);
  ASSERT_TRUE(UserSession::begin("1001"));  // the flag is a signed-in user's
  app->setHasFetchRelation(true);
  lifecycle.setActive(true);
  EXPECT_TRUE(app->hasFetchRelation()) << "already active: nothing to hand over";

  lifecycle.setActive(false);
  EXPECT_FALSE(lifecycle.isActive());
  EXPECT_FALSE(app->hasFetchRelation());

  app->setHasFetchRelation(true);
  lifecycle.setActive(false);
  EXPECT_TRUE(app->hasFetchRelation()) << "a second report of the same change is not handed over";

  lifecycle.setActive(true);
  EXPECT_TRUE(lifecycle.isActive());
  lifecycle.setActive(false);
  EXPECT_FALSE(app->hasFetchRelation());
  UserSession::endCurrent();
}

}  // namespace
