/*
 * Checks the life of a user's session: who is signed in, which components the session holds and
 * when they end. Components are made when first asked for and destroyed in reverse order, and
 * Store and Manager write both events to gLog so that the tests can compare the sequence. In the
 * first fixture a provider answers with gSignedIn and the session follows it; in the second only
 * begin and endCurrent move it. Both reset the singletons afterwards, so no session reaches the
 * next test.
 */
#include "foundation/session/UserSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/core/Singletons.h"

namespace {

std::optional<std::string> gSignedIn;
std::vector<std::string> gLog;

struct Store {
  explicit Store(UserSession& s) : user(s.userId()) { gLog.push_back("store+" + user); }
  ~Store() { gLog.push_back("store-" + user); }
  std::string user;
};

// Made after the store it asks for, so it must end before it.
struct Manager {
  explicit Manager(UserSession& s) : store(s.component<Store>()) { gLog.push_back("manager+"); }
  // Reads the store through a reference, so a store destroyed earlier would leave it dangling. The
  // log line carries the user to show that the store was still there.
  ~Manager() { gLog.push_back("manager-:" + store.user); }
  Store& store;
};

class UserSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSignedIn.reset();
    gLog.clear();
    CurrentUser::installProvider([] { return gSignedIn; });
  }
  void TearDown() override { rt::Singletons::resetAll(); }
};

TEST_F(UserSessionTest, FollowsTheSignedInUserAndEndsComponentsInReverseOrder) {
  EXPECT_EQ(UserSession::current(), nullptr);

  gSignedIn = "u1";
  auto first = UserSession::current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->userId(), "u1");
  // existing() only looks and makes nothing, while component() makes the object on the first call
  // and returns the same one after that.
  EXPECT_EQ(first->existing<Manager>(), nullptr);
  Manager& manager = first->component<Manager>();
  EXPECT_EQ(&first->component<Manager>(), &manager);
  EXPECT_EQ(UserSession::current(), first);
  // The test's own pointer has to go, or the first session would outlive the change of user and
  // its endings would be missing from the log below.
  first.reset();
  EXPECT_EQ(gLog, (std::vector<std::string>{"store+u1", "manager+"}));

  gSignedIn = "u2";
  // A change of gSignedIn notifies nobody; the old session is dropped when current() next asks the
  // provider.
  auto second = UserSession::current();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->userId(), "u2");
  EXPECT_EQ(second->existing<Manager>(), nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"store+u1", "manager+", "manager-:u1", "store-u1"}));

  gSignedIn.reset();
  // After sign-out the held session still serves its components. Its store ends only once this
  // pointer is released and current() has dropped the session as well.
  second->component<Store>();
  second.reset();
  EXPECT_EQ(UserSession::current(), nullptr);
  EXPECT_EQ(gLog.back(), "store-u2");
}

TEST_F(UserSessionTest, AHolderKeepsItsSessionAliveAfterTheUserChanges) {
  gSignedIn = "u1";
  auto held = UserSession::current();
  held->component<Store>();
  UserSession::endCurrent();
  gSignedIn = "u2";
  EXPECT_EQ(UserSession::current()->userId(), "u2");
  // The held session keeps answering for u1, although current() has already made one for u2.
  EXPECT_EQ(held->component<Store>().user, "u1");
  held.reset();
  EXPECT_EQ(gLog.back(), "store-u1");
}

// Without a provider (the client itself), only begin and end move the session.
class BegunSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  void TearDown() override { rt::Singletons::resetAll(); }
};

TEST_F(BegunSessionTest, BeginAndEndAloneDecideWhoIsSignedIn) {
  EXPECT_EQ(UserSession::current(), nullptr);
  auto first = UserSession::begin("u1", "Li");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(UserSession::current(), first);
  EXPECT_EQ(CurrentUser::currentUserId(), "u1") << "the foundation's shorthand asks the session";
  EXPECT_EQ(UserSession::currentUserName(), "Li");
  first->component<Manager>();
  EXPECT_EQ(UserSession::begin("u1"), first) << "the same user keeps the session and its components";
  EXPECT_EQ(UserSession::currentUserName(), "Li");
  first.reset();

  auto second = UserSession::begin("u2");
  EXPECT_EQ(gLog, (std::vector<std::string>{"store+u1", "manager+", "manager-:u1", "store-u1"}))
      << "another user's sign-in ends the first session first";
  EXPECT_EQ(second->existing<Store>(), nullptr);
  EXPECT_EQ(UserSession::currentUserName(), "");

  // A refused id is not simply ignored: u2 was signed in before the loop, and after the first pass
  // nobody is.
  for (const char* unsafe : {"", "..", "a/b", "."}) {
    EXPECT_EQ(UserSession::begin(unsafe), nullptr) << unsafe;
    EXPECT_FALSE(UserSession::currentUserId()) << "an unsafe id signs nobody in: " << unsafe;
  }
  second.reset();
  // The returned pointer lives only to the end of this statement, so endCurrent() releases the
  // last reference and the store ends at once.
  UserSession::begin("u3")->component<Store>();
  UserSession::endCurrent();
  EXPECT_EQ(gLog.back(), "store-u3");
  EXPECT_EQ(UserSession::current(), nullptr);
  EXPECT_FALSE(CurrentUser::currentUserId());
}

}  // namespace
