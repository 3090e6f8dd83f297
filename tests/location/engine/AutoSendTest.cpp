// Auto-send as the signed-in user's settings turn it on, across logout and
// another login, and a child's alert reaching the parent's store through the
// stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "location/SVUserInfoSingenton.h"
#include "location/engine/SVCommontMapManager.h"
#include "location/store/SVPlacesManager.h"
#include "platform/map/SearchService.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/location/LocationStandInTest.h"
#include "tests/location/engine/EngineTestSupport.h"
#include "platform/runtime/log/Log.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

using location_test::kTownCentre;
using location_test::northOf;

// Carries a push body under the class name NSData, one of the content kinds the singleton reads.
class PushContent : public rt::Object {
 public:
  explicit PushContent(std::string body) : body_(std::move(body)) {}
  std::string className() const override { return "NSData"; }
  std::string description() const override { return body_; }

 private:
  std::string body_;
};

class AutoSendTest : public location_test::LocationStandInTest {
 protected:
  // The base fixture is set up first, since the tests rely on its server and signed-in user. The
  // clock turns manual before the singleton is fetched, so its delays and the track's fixes follow
  // the test's time.
  void SetUp() override {
    LocationStandInTest::SetUp();
    rt::Clock::shared().setManual(true);
    singleton = SVUserInfoSingenton::shareUserInfo();
  }
  void signInAs(std::int64_t id) {
    const std::string text = std::to_string(id);
    // The id is captured by value because the provider is called long after this function has
    // returned.
    CurrentUser::installProvider([text] { return std::optional<std::string>(text); });
  }
  // The settings are filed under the given id, so each user has their own. Auto-send is the
  // opposite of isPrivate, and the warning switch stays off throughout.
  void saveSettings(std::int64_t id, bool message, bool isPrivate) {
    ASSERT_TRUE(rt::PropertyList::writeFile(rt::Home::shared().documents() / (std::to_string(id) + "_mapSetting.plist"),
                                            {{"message", message}, {"warning", false}, {"private", isPrivate}})
                    .ok());
  }
  // What the shell does at launch and after a login.
  void applySettings() {
    singleton->doWorkFromSetting();
    // Settings apply one second after doWorkFromSetting, so exactly that second is added before
    // the queue is run.
    rt::Clock::shared().advance(std::chrono::seconds(1));
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<SVUserInfoSingenton> singleton;
};

TEST_F(AutoSendTest, StartsWithTheParentsAndStartsAgainForTheNextUser) {
  // The first argument is the parent and the second the child, so the signed-in user has the
  // parents 501 and 502.
  routes->bind(501, user.userId);
  routes->bind(502, user.userId);
  saveSettings(user.userId, false, false);
  applySettings();
  auto engine = singleton->mapManager();
  ASSERT_TRUE(engine);
  // The engine can start only once the parents' reply has come over HTTP, which the manual clock
  // does not control, so the test pumps until it is sending.
  ASSERT_TRUE(pumpUntil([&] { return engine->isSending(); }));
  EXPECT_EQ(engine->uid(), user.userId);
  EXPECT_EQ(engine->sendIds(), "501,502");
  EXPECT_EQ(engine->sendTime(), 600);
  const auto parents = lastQuery("/v2/location/get_bind_parent");
  ASSERT_FALSE(parents.empty());
  EXPECT_EQ(parents[0].first, "userId");
  EXPECT_EQ(parents[1].first, "access_token") << "the parents request has no termType";

  rt::NotificationCenter::defaultCenter().postNotificationName(SVUserInfoSingenton::kLogoutNotification, nullptr);
  // No pumping comes between the logout and this check: sending must have stopped by the time the
  // notification call returns, so nothing more goes out for the old user.
  EXPECT_FALSE(engine->isSending()) << "auto-send ends with its user";
  EXPECT_EQ(engine->uid(), 0);
  EXPECT_FALSE(singleton->autoSendLocation());

  backend::BackendUser other;
  other.realName = "韩梅梅";
  // The returned copy is used from here on, since it carries the id and the tokens of the new
  // account. The tokens must change together with the user, because the service refuses an id that
  // does not belong to the token.
  other = server->sharedData()->addUser(other);
  signInAs(other.userId);
  SVKPManager::sharedInstance()->setAccessToken(other.accessToken);
  SVKPManager::sharedInstance()->setOpenID(other.openId);
  saveSettings(other.userId, false, false);
  applySettings();
  ASSERT_TRUE(pumpUntil([&] { return engine->isSending(); }));
  // It is the same engine object as before the logout, now started with the new id. This user has
  // no parents, and sending starts all the same with an empty list.
  EXPECT_EQ(engine->uid(), other.userId) << "the next user's own start";
  EXPECT_EQ(engine->sendIds(), "");
}

// The parents a reply lists are each user once: auto-send names them all in
// one request.
TEST_F(AutoSendTest, TheParentsAreEachUserOnce) {
  // The reply mixes repeats, a number given as text, zero, a word and a negative number. Only
  // positive ids survive, each once and in order of first appearance, so "502" counts as 502 and
  // the later 501 and 502 add nothing.
  server->addApiRoute(
      "GET", "/v2/location/get_bind_parent",
      [](backend::ApiCall&) { return backend::ApiReply::ok({501, 501, "502", 0, "x", -3, 501, 502}); }, false);
  EXPECT_EQ(singleton->parentIds(), (std::vector<std::int64_t>{501, 502}));
}

TEST_F(AutoSendTest, AChildLeavingARangeReachesTheParentsStore) {
  const std::int64_t parent = 501;
  routes->bind(parent, user.userId);
  routes->setPhone(user.userId, "13800000001");
  routes->setSafeRange({parent, user.userId, kTownCentre.latitude, kTownCentre.longitude, 500});
  routes->setSafeRange({777, user.userId, kTownCentre.latitude, kTownCentre.longitude, 500});  // not bound
  // The second position lies 800 metres from the centre of a range of 500, so the child is inside
  // at the first fix and outside at the second.
  geo::LocationManager::setTrack({{1, kTownCentre}, {60, northOf(kTownCentre, 800)}});
  // Messages are on and private is on, so auto-send stays off and the one upload expected below
  // can only be the range alert.
  saveSettings(user.userId, true, true);
  applySettings();
  ASSERT_TRUE(singleton->mapManager()->canSendMessage());
  rt::Clock::shared().advance(std::chrono::seconds(1));
  // The ranges are awaited before time moves on, so the second fix is judged against them.
  ASSERT_TRUE(pumpUntil([&] { return singleton->mapManager()->safeRegionSetByParents().has_value(); }));
  rt::Clock::shared().advance(std::chrono::seconds(60));
  ASSERT_TRUE(pumpUntil([&] { return !routes->pushes().empty(); }));
  const auto uploads = routes->uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["type"], "2");
  // The child's client names the owner of every range that was left, 777 included. Choosing the
  // bound ones is the server's part, which is why a single push follows.
  EXPECT_EQ(uploads[0]["sendUserIds"], "501,777");
  EXPECT_EQ(uploads[0]["userId"], std::to_string(user.userId));
  const auto pushes = routes->pushes();
  ASSERT_EQ(pushes.size(), 1u) << "only the bound parent hears of it";
  EXPECT_EQ(pushes[0]["to"], parent);

  // The parent's client takes the push as the IM core hands it over.
  signInAs(parent);
  // The singleton still has the child's id cached. Without this logout the push would look like
  // the user's own event and would not be stored.
  singleton->userLogout();
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVUserInfoSingenton::kLocationPushNotification, std::make_shared<PushContent>(pushes[0]["json"].get<std::string>()));
  auto stored = SVPlacesManager().getMessageAll();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().userId, user.userId);
  EXPECT_EQ(stored->front().type, 2);
  EXPECT_EQ(stored->front().phone, "13800000001");
  // The position passes through text on its way, so a small difference is allowed; 0.00001 degrees
  // of latitude is about one metre.
  EXPECT_NEAR(stored->front().latitude, northOf(kTownCentre, 800).latitude, 1e-5);
}

// The parents and the ranges replies nested 200,000 deep are refused where
// they are read, with the reason logged: no parents, no ranges (asked again
// at the next fix, which gets them).
TEST_F(AutoSendTest, RepliesNestedPastTheBoundAreRefusedWithTheReason) {
  std::mutex mutex;  // guards logged: the parents are read on a global queue
  std::vector<std::string> logged;
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) {
    // Log lines can come from another thread, so both the observer and the counting helper take
    // the lock.
    std::lock_guard lock(mutex);
    logged.push_back(line);
  });
  auto mentions = [&](const std::string& text) {
    std::lock_guard lock(mutex);
    return std::count_if(logged.begin(), logged.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  routes->bind(501, user.userId);
  routes->setSafeRange({501, user.userId, kTownCentre.latitude, kTownCentre.longitude, 500});
  // The fault is injected for one request only. The first parentIds call therefore gets the deep
  // reply and returns nobody, and the second gets the real list.
  server->faults().inject(backend::HttpFault::DeepJson, "/v2/location/get_bind_parent", 1);
  EXPECT_TRUE(singleton->parentIds().empty());
  EXPECT_EQ(mentions("the parents reply is unreadable: JSON nested deeper than 512 levels"), 1);
  EXPECT_EQ(singleton->parentIds(), std::vector<std::int64_t>{501}) << "asked again";

  server->faults().inject(backend::HttpFault::DeepJson, "/v2/location/get_safe_scope", 1);
  geo::LocationManager::setTrack({{1, kTownCentre}, {60, northOf(kTownCentre, 800)}});
  saveSettings(user.userId, true, true);
  applySettings();
  rt::Clock::shared().advance(std::chrono::seconds(1));
  // The log line shows that the refused reply has been read. The drain after it runs anything
  // still queued, so the check for missing ranges is not made too early.
  ASSERT_TRUE(pumpUntil([&] { return mentions("the ranges reply is unreadable: JSON nested deeper") == 1; }));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(singleton->mapManager()->safeRegionSetByParents().has_value());
  // The next fix is 800 metres out and asks for the ranges again. The alert is sent even though
  // the earlier fix inside was never compared with a range.
  rt::Clock::shared().advance(std::chrono::seconds(60));
  ASSERT_TRUE(pumpUntil([&] { return !routes->pushes().empty(); }));
  EXPECT_EQ(routes->uploads().front()["type"], "2");
  // The observer refers to the local mutex and vector, so it is cleared before they go out of
  // scope.
  rt::Log::setObserver({});
}

}  // namespace
