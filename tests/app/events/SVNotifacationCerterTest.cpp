#include "app/events/SVNotifacationCerter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/FoundationRegistry.h"
#include "foundation/cache/SVCachedModel.h"
#include "request/session/SVController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

using shell_test::NotificationCounter;

class Marker : public rt::Object {};

TEST(SVNotifacationCerterTest, StartAppTurnsRemindersOnOnlyWithoutFirstStartMarker) {
  auto settings = SVController::SObject();
  auto reminders = [&] {
    return std::vector<bool>{settings->doShockRemind(), settings->doSoundRemind(), settings->doGroupmessageRemind()};
  };
  auto allOff = [&] {
    settings->doShockRemind(false);
    settings->doSoundRemind(false);
    settings->doGroupmessageRemind(false);
  };

  allOff();
  SVNotifacationCerter::SObject()->addNotificationWithName("START_APP");
  EXPECT_EQ(reminders(), (std::vector<bool>{true, true, true}));

  allOff();
  settings->addSVFirstStart();
  SVNotifacationCerter::SObject()->addNotificationWithName("START_APP");
  EXPECT_EQ(reminders(), (std::vector<bool>{false, false, false}));
}

TEST(SVNotifacationCerterTest, UserLogoutEmptiesModelCacheBeforeObserversHearIt) {
  registerFoundationClasses();
  shell_test::signInRecord("1001");
  SVUserController::SObject()->userCacheDic();
  auto cache = SVCachedModel::SObject();
  auto model = SVModelUser::create();
  model->userName = "李雷";
  cache->setModelCache(model, "SVMeVC_1001");
  ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
  ASSERT_NE(cache->modelCacheForKey("SVMeVC_1001"), nullptr);

  bool emptyWhenHeard = false;
  int heard = 0;
  rt::NotificationCenter::defaultCenter().addObserver(&heard, "USER_LOGOUT", nullptr, [&](const rt::Notification& note) {
    ++heard;
    emptyWhenHeard = SVCachedModel::SObject()->modelCacheForKey("SVMeVC_1001") == nullptr && note.object == nullptr;
  });
  SVNotifacationCerter::SObject()->addNotificationWithName("USER_LOGOUT", std::make_shared<Marker>());
  rt::NotificationCenter::defaultCenter().removeObserver(&heard);

  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(emptyWhenHeard);
}

TEST(SVNotifacationCerterTest, RelationAndSchoolEventsAreRepostedWithoutObjectOthersIgnored) {
  for (const char* name : {"USER_RELATION", "SELECT_SCHOOL"}) {
    SCOPED_TRACE(name);
    NotificationCounter counter(name);
    SVNotifacationCerter::SObject()->addNotificationWithName(name, std::make_shared<Marker>());
    ASSERT_EQ(counter.count(), 1u) << "heard before the call returns";
    EXPECT_EQ(counter.objects[0], nullptr);
  }

  NotificationCounter any("");
  SVNotifacationCerter::SObject()->addNotificationWithName("NO_SUCH_EVENT");
  EXPECT_EQ(any.count(), 0u);
}

}  // namespace
