#include "request/session/SVController.h"

#include <gtest/gtest.h>

#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/session/SVUserController.h"
#include "tests/request/RequestTestSupport.h"

namespace {

TEST(SVControllerTest, KeysAreNamesBehindTheSessionPrefix) {
  auto store = SVController::SObject();
  EXPECT_EQ(SVController::joinKeyWithName("SHOCK"), "SV#SHOCK");
  // Each top-level entry becomes a key of its own, while the nested dictionary under `b` is stored
  // whole as one value.
  EXPECT_TRUE(store->doUserDatasToPlist({{"a", 1}, {"b", {{"c", "d"}}}}));
  auto& defaults = rt::UserDefaults::standard();
  EXPECT_EQ(defaults.objectForKey("SV#a"), 1);
  EXPECT_EQ(defaults.objectForKey("SV#b"), (rt::Json{{"c", "d"}}));
  EXPECT_TRUE(defaults.objectForKey("a").is_null());
  // The two pointers have different types, so both are cast to their common base before they are
  // compared.
  EXPECT_NE(std::static_pointer_cast<SVShare>(store), std::static_pointer_cast<SVShare>(SVUserController::SObject()))
      << "two shared instances on the same keys";
}

TEST(SVControllerTest, SwitchesReadNoUntilSetAndPersist) {
  auto store = SVController::SObject();
  struct Case {
    // The getter and the setter of a switch share one name. The types of these two members select
    // the right overload in the table below.
    const char* key;
    bool (SVController::*read)() const;
    void (SVController::*write)(bool);
  };
  const Case cases[] = {
      {"SV#SHOCK", &SVController::doShockRemind, &SVController::doShockRemind},
      {"SV#SOUND", &SVController::doSoundRemind, &SVController::doSoundRemind},
      {"SV#GROUPMESSAGE", &SVController::doGroupmessageRemind, &SVController::doGroupmessageRemind},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(((*store).*c.read)()) << c.key;
    ((*store).*c.write)(true);
    EXPECT_TRUE(((*store).*c.read)()) << c.key;
    EXPECT_TRUE(rt::UserDefaults::standard().boolForKey(c.key)) << c.key;
  }
  // Writing the switches does not set the first-start marker.
  EXPECT_FALSE(store->SVFirstStart());
}

// The start-up defaults turn the reminders on only at the very first start,
// so a reminder the user turned off stays off at the next start.
TEST(SVControllerTest, FirstStartMarkerKeepsTheUsersSwitchesAtLaterStarts) {
  auto store = SVController::SObject();
  EXPECT_TRUE(store->applyFirstStartDefaults());
  EXPECT_EQ(store->SVFirstStart(), "programFisit");
  // The marker's value is the same text as its name, so the key is the prefix followed by that
  // text.
  EXPECT_EQ(rt::UserDefaults::standard().objectForKey("SV#programFisit"), "programFisit");
  EXPECT_TRUE(store->doShockRemind());
  EXPECT_TRUE(store->doSoundRemind());
  EXPECT_TRUE(store->doGroupmessageRemind());

  store->doSoundRemind(false);
  rt::Singletons::resetAll();  // the next start of the program
  // Fetched again because `store` still points to the instance from before the reset. The answers
  // below have to come from what was persisted.
  auto restarted = SVController::SObject();
  EXPECT_FALSE(restarted->applyFirstStartDefaults());
  EXPECT_FALSE(restarted->doSoundRemind());
  EXPECT_TRUE(restarted->doShockRemind());
}

class SVControllerNetworkTest : public request_test::StandInTest {};

TEST_F(SVControllerNetworkTest, NetworkFollowsTheApiHostAndTheOverride) {
  auto store = SVController::SObject();
  EXPECT_TRUE(store->connectedToNetWork());
  // The answers seen here are 1 without an override, 0 when not reachable and 2 over WWAN.
  EXPECT_EQ(store->getLinkNetTypeConnnection(), 1);

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  EXPECT_FALSE(store->connectedToNetWork());
  EXPECT_EQ(store->getLinkNetTypeConnnection(), 0);
  net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(store->getLinkNetTypeConnnection(), 2);
  // The override has to be cleared, or the last check would see the forced status instead of the
  // stopped host.
  net::Reachability::setStatusOverride(std::nullopt);

  // A host nobody listens on: the stand-in's port once it has stopped.
  server->stop();
  auto hosts = RequestHosts::current();
  hosts.apiPort = static_cast<std::uint16_t>(server->endpoints().apiPort);
  hosts.apiHost = "127.0.0.2";
  RequestHosts::configure(hosts);
  EXPECT_FALSE(store->connectedToNetWork());
}

}  // namespace
