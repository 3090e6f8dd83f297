/*
 * Checks the random draw of people and the shake screen built on it. The draw tests feed fixed
 * numbers or seeds into ShakeDraw::drawFrom and compare the ids that come out. The page tests fill
 * a friend database, hand it to the page as its relation source and move a manual clock, so that
 * samples, sounds and the delayed result come in a repeatable order. People go from the store
 * through the draw into the page's list and table, and the last sound played tells which result
 * was reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "me/screens/shake/ShakeDraw.h"
#include "me/screens/shake/SVShockViewController.h"
#include "platform/device/MotionManager.h"
#include "platform/media/SystemSound.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/ImageView.h"
#include "platform/runtime/core/Object.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/detail/DetailScreens.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using Sample = device::MotionManager::Sample;

// The groupId field holds the class's id for a class member as well; the type tells the two apart.
// These tests use 4 for a member of a class and 1 for a member of a group.
std::shared_ptr<SVFriendModel> person(const std::string& id, const std::string& list, int type) {
  return SVFriendModel::createWithDictionary(
      {{"userId", id}, {"groupId", list}, {"groupOrClassType", type}, {"userName", "u" + id}});
}

template <typename List, typename Item>
std::shared_ptr<List> listOf(std::initializer_list<std::shared_ptr<Item>> items) {
  auto list = SVModel::make<List>();
  for (const auto& item : items) list->items().push_back(item);
  return list;
}

// Keeps the order of the draw, which the comparisons below rely on. The id is dereferenced without
// a check, so the people passed in must have one, as those made by person() do.
std::vector<std::string> idsOf(const ShakeDraw::People& people) {
  std::vector<std::string> ids;
  for (const auto& p : people) ids.push_back(rt::stringValue(*p->userId));
  return ids;
}

// A random source answering the values given, then 0.
ShakeDraw::Random answers(std::vector<std::uint32_t> values) {
  // The remaining values sit behind a shared pointer, so copies of the returned function use up
  // one common queue instead of each starting again from the first value.
  auto left = std::make_shared<std::vector<std::uint32_t>>(std::move(values));
  return [left] {
    if (left->empty()) return 0u;
    const auto v = left->front();
    left->erase(left->begin());
    return v;
  };
}

TEST(ShakeDrawTest, TheNumberOfDrawsFollowsTheTwoRandomValuesAndTheUserIsLeftOut) {
  ShakeDraw::People five;
  // Ids are one higher than positions. With the values 3, 2, 4, 0 the first draw takes 4 % 5 = 4,
  // which is "5"; four people are left, and 0 % 4 = 0 takes "1".
  for (const char* id : {"1", "2", "3", "4", "5"}) five.push_back(person(id, "9", 4));
  // m = 3 % 5 = 3, k = 2 % 3 = 2: two draws, each taking the value modulo what is left.
  EXPECT_EQ(idsOf(ShakeDraw::drawFrom(five, "0", answers({3, 2, 4, 0}))), (std::vector<std::string>{"5", "1"}));
  // m = 0 becomes 1, and k then 1: one draw.
  EXPECT_EQ(idsOf(ShakeDraw::drawFrom(five, "0", answers({0, 7, 1}))), (std::vector<std::string>{"2"}));
  // The signed-in user drawn is left out.
  EXPECT_TRUE(ShakeDraw::drawFrom(five, "2", answers({0, 7, 1})).empty());
  // Two candidates: exactly one draw, whatever the values.
  ShakeDraw::People two{person("1", "9", 4), person("2", "9", 4)};
  // With two people m is 0 or 1 and ends as 1 either way, and k = value % 1 = 0 becomes 1 too, so
  // no seed can change the number of draws.
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    EXPECT_EQ(ShakeDraw::drawFrom(two, "0", ShakeDraw::seeded(seed)).size(), 1u) << seed;
  }
  // Never more than nine, however many candidates.
  ShakeDraw::People many;
  for (int i = 0; i < 40; ++i) many.push_back(person(std::to_string(100 + i), "9", 4));
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    EXPECT_LE(ShakeDraw::drawFrom(many, "0", ShakeDraw::seeded(seed)).size(), 9u);
  }
  EXPECT_TRUE(ShakeDraw::drawFrom({}, "0", ShakeDraw::seeded(1)).empty());
}

// Runs the page against a real friend database and a clock that moves when pass() is called.
class ShakeTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(store->createDatabaseWithUserId("shake"));
    // These functions capture the fixture and read the store at the time they are called, so
    // people added later in a test are still found. TearDown has to take them away before the
    // fixture is gone.
    SVShockViewController::setRelationSource(ShakeDraw::Source{
        [this] { return store->getAllClassInfos(); }, [this] { return store->getAllGroupInfos(); },
        [this](const std::string& id, int type) { return store->queryFriendsByGroupId(id, type); },
        [this] { return store->getAllUserInfo(); }});
    SVShockViewController::setRandomSource(ShakeDraw::seeded(7));
    SVShockViewController::resetDetection();
    // The class registry is shared by the whole process, and another test may have registered the
    // detail screens already. They are needed for the row tap that opens a person's page.
    if (!rt::ClassRegistry::shared().isRegistered(InformationScreenInputs::kClassName)) registerDetailScreens();
    rt::Clock::shared().setManual(true);
  }
  // The page goes first, while its relation source and the manual clock are still in place; the
  // base class is torn down last.
  void TearDown() override {
    page.reset();
    SVShockViewController::setRelationSource(std::nullopt);
    rt::Clock::shared().setManual(false);
    ScreenTest::TearDown();
  }
  void open() { page = show(ui::ViewController::make<SVShockViewController>()); }
  // Moves time in steps of at most 10 ms and drains the main loop after each one, so work queued
  // by one timer runs before the next is due. For 25 ms the steps are 10, 10 and 5.
  static void pass(rt::Clock::Duration d) {
    for (auto left = d; left > rt::Clock::Duration::zero(); left -= 10ms) {
      rt::Clock::shared().advance(std::min<rt::Clock::Duration>(left, 10ms));
      rt::RunLoop::main().drain();
    }
  }
  void addClass(const std::string& classId, std::initializer_list<const char*> members) {
    ASSERT_TRUE(store->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary({{"classId", classId}, {"classType", "1"}})));
    for (const char* id : members) ASSERT_TRUE(store->insertFriendWithFriend(person(id, classId, 4)));
  }
  static std::string self() { return UserSession::currentUserId().value_or(""); }
  // Six strong samples in a row, read by the page at 50 a second.
  static void shakeThePhone() {
    // At 50 readings a second the samples lie 20 ms apart, so six of them take the 120 ms that the
    // shake test lets pass. The 2.5 on one axis is above the limit of 2.
    std::vector<Sample> strong(6, device::Acceleration{0, 2.5, 0});
    device::MotionManager::script(strong);
  }

  std::shared_ptr<SVListDB> store = SVListDB::create();
  std::shared_ptr<SVShockViewController> page;
};

TEST_F(ShakeTest, TheSixthStrongSampleWithinTheWindowMakesAShake) {
  const Sample strong = device::Acceleration{0, 0, -2.01};
  const Sample edge = device::Acceleration{2.0, -2.0, 2.0};
  // The size of the value counts, not its sign: -2.01 is strong. The two weak readings that follow
  // the five strong ones neither add to the count nor clear it, so the next strong one is the
  // sixth.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(SVShockViewController::isShake(strong));
  EXPECT_FALSE(SVShockViewController::isShake(edge)) << "exactly 2 g is not strong";
  EXPECT_FALSE(SVShockViewController::isShake(std::nullopt));
  EXPECT_TRUE(SVShockViewController::isShake(strong));

  // Five strong samples late in one window and one early in the next.
  SVShockViewController::resetDetection();
  // An empty sample starts the window at 0 ms without being counted. The five strong ones come at
  // 1400 ms and the sixth at 1600 ms, when a new window has begun and the count starts over.
  EXPECT_FALSE(SVShockViewController::isShake(std::nullopt));  // opens the window
  rt::Clock::shared().advance(1400ms);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(SVShockViewController::isShake(strong));
  rt::Clock::shared().advance(200ms);
  EXPECT_FALSE(SVShockViewController::isShake(strong));
}

TEST_F(ShakeTest, AShakeSoundsAndVibratesThenShowsThePeopleOfAClass) {
  // Both a class and a group have people in them, so the ids found later show which of the two was
  // drawn from.
  addClass("31", {"501", "502", "503"});
  ASSERT_TRUE(store->insertGroupInfoWithGroupInfo(SVModelGroupInfo::createWithDictionary({{"groupId", "41"}})));
  ASSERT_TRUE(store->insertFriendWithFriend(person("601", "41", 1)));
  open();
  EXPECT_EQ(page->title(), "摇一摇");
  ASSERT_NE(page->shakingSound(), 0u);
  shakeThePhone();
  pass(120ms);
  EXPECT_TRUE(page->isAlreadyShake());
  // One copy of the list supplies both ends of the searches below.
  const auto played = media::SystemSound::played();
  EXPECT_NE(std::find(played.begin(), played.end(), media::SystemSound::kVibrate), played.end());
  EXPECT_NE(std::find(played.begin(), played.end(), page->shakingSound()), played.end());
  EXPECT_TRUE(page->handImageView()->isAnimating());

  // A second shake while the first is handled changes nothing.
  const std::size_t before = media::SystemSound::played().size();
  page->beginShake();
  EXPECT_EQ(media::SystemSound::played().size(), before);

  // Long enough for the delayed result to arrive and for the page to accept a new shake.
  pass(2100ms);
  EXPECT_FALSE(page->isAlreadyShake());
  ASSERT_FALSE(page->shakeListUserInfo().empty());
  for (const auto& id : idsOf(page->shakeListUserInfo())) {
    EXPECT_TRUE(id == "501" || id == "502" || id == "503") << "drawn from the class, never the group: " << id;
  }
  EXPECT_FALSE(page->isPanelDown());
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(page->shakeListUserInfo().size()));
  ASSERT_FALSE(media::SystemSound::played().empty());
  EXPECT_EQ(media::SystemSound::played().back(), page->foundSound());
  // Waits past the time of the fallback; had it still been pending, its sound would now be the
  // last one played.
  pass(2000ms);
  EXPECT_EQ(media::SystemSound::played().back(), page->foundSound()) << "the fallback was cancelled";

  // A row opens the person's page; coming back starts the accelerometer again.
  page->didSelectRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(0, 0));
  auto opened = topInputs<InformationScreenInputs>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->type, InformationScreenInputs::kPersonPage);
  EXPECT_FALSE(page->motionManager()->isAccelerometerActive());
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(page->motionManager()->isAccelerometerActive());
}

TEST_F(ShakeTest, WithOnlyTheUserToDrawNothingIsFoundAndTheSwitchesSilenceIt) {
  addClass("32", {});
  // The signed-in user is the one member of the class, so whatever is drawn is left out and the
  // result is empty.
  ASSERT_TRUE(store->insertFriendWithFriend(person(self(), "32", 4)));
  auto me = me::MeManager::current();
  ASSERT_NE(me, nullptr);
  me->setVibrationOn(false);
  me->setSoundOn(false);
  open();
  const std::size_t before = media::SystemSound::played().size();
  // Starts the shake directly, without samples, so nothing here depends on the detection.
  page->beginShake();
  EXPECT_TRUE(page->handImageView()->isAnimating()) << "only the animation";
  pass(2100ms);
  EXPECT_FALSE(page->isAlreadyShake());
  EXPECT_TRUE(page->shakeListUserInfo().empty());
  EXPECT_TRUE(page->isPanelDown());
  EXPECT_EQ(media::SystemSound::played().size(), before) << "no vibration and no sound";

  // Vibration stays off, and the second shake ends with the sound for an empty result.
  me->setSoundOn(true);
  page->beginShake();
  pass(2100ms);
  ASSERT_FALSE(media::SystemSound::played().empty());
  EXPECT_EQ(media::SystemSound::played().back(), page->nothingSound());
}

}  // namespace
