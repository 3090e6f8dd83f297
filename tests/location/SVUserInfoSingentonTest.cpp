/*
 * Checks how the user-info singleton handles location pushes and the saved map settings. A push
 * enters as a notification, is parsed and checked, and then leaves as a second notification and as
 * a row in the signed-in user's store, which the tests read through SVPlacesManager. The settings
 * tests write a property list, call doWorkFromSetting and move a manual clock past the one-second
 * delay. The signed-in user comes from a replaceable provider, but the singleton caches the id
 * until logout, so the order of provider changes and logouts matters.
 */
#include "location/SVUserInfoSingenton.h"

#include "location/store/SVPlacesManager.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/support/HostileJson.h"

namespace {

// The push content as the IM core posts it: text or bytes with its body as
// the description.
class Content : public rt::Object {
 public:
  // The kind is returned as the class name, by which the receiver tells usable content from other
  // objects: NSData and NSString are read, and SVOther is ignored.
  Content(std::string kind, std::string body) : kind_(std::move(kind)), body_(std::move(body)) {}
  std::string className() const override { return kind_; }
  std::string description() const override { return body_; }

 private:
  std::string kind_, body_;
};

class LocationPushTest : public ::testing::Test {
 protected:
  // The user is installed before the services so that a push finds someone signed in. The observer
  // listens to the outgoing message notification, not the incoming push, so heard_ holds only what
  // the singleton accepted and announced.
  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    installLocationServices();
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVUserInfoSingenton::kLocationMessageNotification, nullptr,
        [this](const rt::Notification& n) { heard_.push_back(n.userInfo); });
  }
  // The observer's closure captures this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  void push(const std::string& kind, const std::string& body) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVUserInfoSingenton::kLocationPushNotification,
                                                                 std::make_shared<Content>(kind, body));
  }
  std::vector<rt::Json> heard_;
};

TEST_F(LocationPushTest, SafetyEventsOfOtherUsersAreKeptAndAnnounced) {
  push("NSData", R"({"actionType":3,"userId":7,"time":1700000000,"latitude":31.2,"longitude":121.5,"phone":"138"})");
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0]["type"], 3);
  // The announced message is normalised: actionType becomes type, a numeric time becomes text, and
  // in the next push the strings "1" and "8" are taken as numbers.
  EXPECT_EQ(heard_[0]["time"], "1700000000");
  EXPECT_EQ(heard_[0]["latitude"], 31.2);
  push("NSString", R"({"actionType":"1","userId":"8"})");
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(SVUserInfoSingenton::shareUserInfo()->lastLocationMessage()->at("userId"), 8);
}

TEST_F(LocationPushTest, MessagesAreStoredInTheSignedInUsersStore) {
  push("NSData", R"({"actionType":2,"userId":7,"time":1700000000,"latitude":22.632969,"longitude":114.03754,"phone":"138"})");
  // The signed-in user is 42, so this push describes the user's own event and must add no second
  // row.
  push("NSData", R"({"actionType":1,"userId":42})");
  auto stored = SVPlacesManager().getMessageAll();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u) << "a user's own events are not kept";
  EXPECT_EQ(stored->front().type, 2);
  EXPECT_EQ(stored->front().time, "1700000000");
  EXPECT_FALSE(stored->front().beScaned);
}

TEST_F(LocationPushTest, LogoutForgetsTheCachedUser) {
  auto singleton = SVUserInfoSingenton::shareUserInfo();
  EXPECT_EQ(singleton->userId(), 42);
  CurrentUser::installProvider([] { return std::optional<std::string>("43"); });
  // The provider already answers 43, but the id read earlier is cached. Only the logout
  // notification clears it, and the next read then asks the provider again.
  EXPECT_EQ(singleton->userId(), 42) << "kept until logout";
  rt::NotificationCenter::defaultCenter().postNotificationName(SVUserInfoSingenton::kLogoutNotification, nullptr);
  EXPECT_EQ(singleton->userId(), 43);
  // The same body would have been the user's own event before the logout. With 43 signed in it
  // concerns somebody else, so it is announced.
  push("NSData", R"({"actionType":1,"userId":42})");
  EXPECT_EQ(heard_.size(), 1u) << "42 is another user now";
}

// An offline location message can arrive while the login is finishing,
// before the session's user is known: it waits and is filed in that user's
// store at the login's end; a logout before then drops it.
TEST_F(LocationPushTest, AMessageBeforeTheLoginWaitsForTheSignedInUser) {
  CurrentUser::installProvider([] { return std::optional<std::string>(); });
  push("NSData", R"({"actionType":1,"userId":7,"time":1700000000})");
  EXPECT_TRUE(heard_.empty());
  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  // This call stands for the end of the login. It announces and stores the waiting message without
  // any movement of the clock, unlike the settings, which wait a second.
  SVUserInfoSingenton::shareUserInfo()->doWorkFromSetting();
  ASSERT_EQ(heard_.size(), 1u);
  auto stored = SVPlacesManager().getMessageAll();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().time, "1700000000");

  CurrentUser::installProvider([] { return std::optional<std::string>(); });
  push("NSData", R"({"actionType":2,"userId":7,"time":1700000100})");
  rt::NotificationCenter::defaultCenter().postNotificationName(SVUserInfoSingenton::kLogoutNotification, nullptr);
  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  // The same user signs in again, so a message that had survived the logout would be filed here
  // and raise both counts to two.
  SVUserInfoSingenton::shareUserInfo()->doWorkFromSetting();
  EXPECT_EQ(heard_.size(), 1u) << "dropped with the logout";
  EXPECT_EQ(SVPlacesManager().getMessageAll()->size(), 1u);
}

TEST_F(LocationPushTest, IgnoresOtherActionsOwnEventsAndBadContent) {
  // In order: an action above the accepted 1 to 3, one below it, none at all, the user's own
  // event, text that is no JSON, JSON that is no object, and a content class that is not read.
  push("NSData", R"({"actionType":4,"userId":7})");
  push("NSData", R"({"actionType":0,"userId":7})");
  push("NSData", R"({"userId":7})");
  push("NSData", R"({"actionType":1,"userId":42})");
  push("NSData", "not json");
  push("NSData", "[1,2]");
  push("SVOther", R"({"actionType":1,"userId":7})");
  EXPECT_TRUE(heard_.empty());
  EXPECT_FALSE(SVUserInfoSingenton::shareUserInfo()->lastLocationMessage());
}

// A push about an id that is no user of the IM (whose user ids are positive
// 32-bit numbers) is refused and logged; one user past the bound would be
// stored as another (the store keeps 32 bits).
TEST_F(LocationPushTest, PushesAboutIdsThatAreNoUserAreRefused) {
  std::vector<std::string> logged;
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) { logged.push_back(line); });
  // The numbers probe the edges: 2147483648 is one past the largest signed 32-bit value,
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, and 18446744073709551615 is
  // the largest unsigned 64-bit value. The strings show that quoted ids meet the same rule, so
  // "12abc" is not read as 12.
  const char* refused[] = {"-1",   "0",       "2147483648", "9007199254740993", "18446744073709551615",
                           "1.5",  "\"abc\"", "\"12abc\"",  "\"\"",              "\"-3\"",
                           "true", "null",    "[7]",        "{\"id\":7}",      "\"99999999999\""};
  for (const char* id : refused) {
    SCOPED_TRACE(id);
    // The id is spliced in as raw JSON text, so quoted entries arrive as strings, and true, null,
    // the array and the object keep their own types.
    push("NSData", std::string(R"({"actionType":2,"time":1700000000,"userId":)") + id + "}");
  }
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(SVPlacesManager().getMessageAll()->size(), 0u);
  // The total must equal the number of refused ids, so a push that vanished without a log line
  // would fail here even though nothing was announced.
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& line) { return line.find("refused: no user id") != std::string::npos; }),
            static_cast<long>(std::size(refused)));

  // The largest signed 32-bit value is still a user, which fixes the bound exactly between
  // 2147483647 and 2147483648.
  push("NSData", R"({"actionType":2,"userId":2147483647})");
  push("NSData", R"({"actionType":2,"userId":"8"})");
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0]["userId"], 2147483647);
  EXPECT_EQ(SVPlacesManager().getMessageAll()->front().userId, 2147483647);
  // The observer refers to the local vector, so it must be cleared before the test returns; a
  // later log line would otherwise write to a destroyed object.
  rt::Log::setObserver({});
}

// A push nested 200,000 deep or of a megabyte is refused with its reason
// before any tree of it is built; a phone too long for the store's column is
// dropped and a time that is no short number reads as 0, the alert kept.
TEST_F(LocationPushTest, PushesPastTheBoundsAreRefusedAndLongFieldsDropped) {
  std::vector<std::string> logged;
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) { logged.push_back(line); });
  // The arrays take two bytes a level, so 200,000 levels make 400,000 bytes and the text around
  // them 35 more. At 400,035 bytes the size bound of 65,536 refuses this push before depth is
  // considered.
  push("NSData", R"({"actionType":2,"userId":7,"deep":)" + testing_support::deepJsonArray(200000) + "}");
  // Twenty levels come to only 75 bytes, so this push passes the size bound and meets the depth
  // bound of 8 instead.
  push("NSData", R"({"actionType":2,"userId":7,"deep":)" + testing_support::deepJsonArray(20) + "}");
  // The megabyte of digits is 1,048,576 bytes and the rest of the text 38, which gives the
  // 1,048,614 in the expected log line.
  push("NSString", R"({"actionType":2,"userId":7,"phone":")" + std::string(1024 * 1024, '1') + "\"}");
  EXPECT_TRUE(heard_.empty());
  const auto mention = [&](const std::string& text) {
    return std::count_if(logged.begin(), logged.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_EQ(mention("location push refused: JSON text of 400035 bytes, more than 65536"), 1);
  EXPECT_EQ(mention("location push refused: JSON nested deeper than 8 levels"), 1);
  EXPECT_EQ(mention("location push refused: JSON text of 1048614 bytes"), 1);

  // Both fields break their bounds in one push: 31 digits are one more than the 30 a phone may
  // have, and a time of 1,000 digits is no short number. The alert must still arrive, with an
  // empty phone and the time "0".
  push("NSData", R"({"actionType":2,"userId":7,"phone":")" + std::string(31, '1') + R"(","time":")" +
                     std::string(1000, '9') + R"("})");
  // Exactly 30 digits are kept whole, which places the phone's limit between 30 and 31.
  push("NSData", R"({"actionType":2,"userId":7,"phone":")" + std::string(30, '1') + R"(","time":1700000000})");
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0]["phone"], "");
  EXPECT_EQ(heard_[0]["time"], "0");
  EXPECT_EQ(heard_[1]["phone"], std::string(30, '1'));
  auto stored = SVPlacesManager().getMessageAll();
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ(stored->front().phone, "");
  EXPECT_EQ(stored->front().time, "0");
  EXPECT_EQ(mention("a phone of 31 bytes dropped"), 1);
  rt::Log::setObserver({});
}

}  // namespace

// The saved map settings: applied one second after doWorkFromSetting, read
// from the signed-in user's map-settings file.
class MapSettingsTest : public ::testing::Test {
 protected:
  // The clock is made manual before any work is scheduled, so the one-second delay runs on the
  // test's time and not on real time.
  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    rt::Clock::shared().setManual(true);
    singleton = SVUserInfoSingenton::shareUserInfo();
  }
  void writeSettings(const rt::Json& settings) {
    // The file name starts with the signed-in user's id, so it must match the 42 that the provider
    // returns.
    ASSERT_TRUE(rt::PropertyList::writeFile(rt::Home::shared().documents() / "42_mapSetting.plist", settings).ok());
  }
  // doWorkFromSetting, then the clock moved by `elapsed` and the main queue run.
  void workAfter(std::chrono::milliseconds elapsed) {
    // The first drain runs whatever the call put on the main queue before time moves; the second
    // runs what became due through the advance.
    singleton->doWorkFromSetting();
    rt::RunLoop::main().drain();
    rt::Clock::shared().advance(elapsed);
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<SVUserInfoSingenton> singleton;
};

TEST_F(MapSettingsTest, SavedSettingsApplyOneSecondLater) {
  EXPECT_EQ(singleton->getSaveMapSettingPath(), rt::Home::shared().documents() / "42_mapSetting.plist");
  writeSettings({{"message", true}, {"warning", false}, {"private", false}});
  // At 999 ms nothing may have happened, and the single millisecond added below completes the
  // second, so the delay is pinned to the millisecond.
  workAfter(std::chrono::milliseconds(999));
  EXPECT_FALSE(singleton->engineStarted()) << "nothing before the second is up";
  EXPECT_FALSE(singleton->autoSendLocation());
  rt::Clock::shared().advance(std::chrono::milliseconds(1));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(singleton->engineStarted());
  EXPECT_TRUE(singleton->allowSendMessage());
  EXPECT_FALSE(singleton->allowSendWarning());
  EXPECT_TRUE(singleton->autoSendLocation()) << "auto-send is the opposite of private";

  // All three values are flipped against the first round, so each setting is seen going both ways
  // on the same singleton and a value left over from before would show.
  writeSettings({{"message", false}, {"warning", true}, {"private", true}});
  workAfter(std::chrono::seconds(1));
  EXPECT_FALSE(singleton->allowSendMessage());
  EXPECT_TRUE(singleton->allowSendWarning());
  EXPECT_FALSE(singleton->autoSendLocation());
}

TEST_F(MapSettingsTest, MissingEmptyOrBrokenFilesApplyNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
  };
  // The empty dictionary and the array are valid property lists without usable settings, while
  // "garbage" does not parse at all. All of them must be treated like a missing file.
  const std::vector<Case> cases = {
      {"no file", std::nullopt},
      {"empty dictionary", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)"},
      {"not a property list", "garbage"},
      {"an array", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><true/></array></plist>)"},
  };
  const auto path = rt::Home::shared().documents() / "42_mapSetting.plist";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both switches are turned on first, so a case that wrongly applied false defaults would be
    // seen turning them off.
    singleton->setAllowSendMessage(true);
    singleton->setAutoSendLocation(true);
    // The previous case's file is removed, so the case without bytes really runs with no file.
    std::filesystem::remove(path);
    if (c.bytes) {
      // An output stream creates the file but not its folder, so the folder has to exist before
      // the write.
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << *c.bytes;
    }
    workAfter(std::chrono::seconds(1));
    EXPECT_TRUE(singleton->engineStarted()) << "the engine starts even without settings";
    EXPECT_TRUE(singleton->allowSendMessage()) << "nothing applied";
    EXPECT_TRUE(singleton->autoSendLocation());
  }
}

TEST_F(MapSettingsTest, NoSignedInUserHasNoSettingsFile) {
  CurrentUser::installProvider([] { return std::optional<std::string>(); });
  EXPECT_TRUE(singleton->getSaveMapSettingPath().empty());
  // Joined into the file name, this id would give "../x_mapSetting.plist", a path in the parent of
  // the documents folder. An empty path is returned instead, as for no user at all.
  CurrentUser::installProvider([] { return std::optional<std::string>("../x"); });
  EXPECT_TRUE(singleton->getSaveMapSettingPath().empty()) << "an id never leaves the documents folder";
  // Without a path there is nothing to read, but the delayed work still starts the engine and
  // auto-send stays off.
  workAfter(std::chrono::seconds(1));
  EXPECT_TRUE(singleton->engineStarted());
  EXPECT_FALSE(singleton->autoSendLocation());
}

TEST_F(MapSettingsTest, PendingWorkIsDroppedWithTheSingleton) {
  writeSettings({{"message", true}, {"warning", true}, {"private", false}});
  singleton->doWorkFromSetting();
  std::weak_ptr<SVUserInfoSingenton> weak = singleton;
  // The fixture's reference goes first and resetAll drops the shared one, so the weak pointer
  // expires only if the pending work holds no strong reference of its own.
  singleton.reset();
  rt::Singletons::resetAll();
  EXPECT_TRUE(weak.expired());
  rt::Clock::shared().setManual(true);
  // Two seconds are well past the one-second delay, so work that was still scheduled would run in
  // the drain that follows.
  rt::Clock::shared().advance(std::chrono::seconds(2));
  rt::RunLoop::main().drain();  // nothing left to run, and no crash
}
