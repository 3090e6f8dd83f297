/*
 * Sends named events through the notification bus and checks what each one does besides, or
 * instead of, being posted again. USER_LOGIN passes its object on, while USER_LOGOUT,
 * USER_RELATION and SELECT_SCHOOL are posted without it; START_APP and REGITER_ERROR change stored
 * state, and the remaining names do nothing. Observers are called before addNotificationWithName()
 * returns, so the tests check right after the call.
 */
#include "app/events/SVNotifacationCerter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/FoundationRegistry.h"
#include "foundation/cache/SVCachedModel.h"
#include "foundation/schema/SVUserInfoTabel.h"
#include "foundation/session/UserSession.h"
#include "tests/support/ScreenTest.h"
#include "foundation/model/account/SVModelInfo.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/session/SVController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

using shell_test::NotificationCounter;

// Has no content: the tests compare its pointer, to see whether the very object that was passed in
// arrives.
class Marker : public rt::Object {};

TEST(SVNotifacationCerterTest, StartAppTurnsRemindersOnAtTheFirstStartOnlyAndKeepsTheUsersChoiceAfter) {
  auto settings = SVController::SObject();
  // Captures `settings` by reference, as does allOff, so both use the new controller once the
  // variable is reassigned after the reset below.
  auto reminders = [&] {
    return std::vector<bool>{settings->doShockRemind(), settings->doSoundRemind(), settings->doGroupmessageRemind()};
  };
  auto allOff = [&] {
    settings->doShockRemind(false);
    settings->doSoundRemind(false);
    settings->doGroupmessageRemind(false);
  };

  // Starting from all off, the three true values can only come from START_APP.
  allOff();
  SVNotifacationCerter::SObject()->addNotificationWithName("START_APP");
  EXPECT_EQ(reminders(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(settings->SVFirstStart(), "programFisit") << "the first start is recorded";

  // The user switches them off; the next start (a new process on the same
  // home) keeps them off.
  allOff();
  // Drops the shared instances but not what they stored. The controller has to be fetched again,
  // since the old pointer would still show the state of the instance before the reset.
  rt::Singletons::resetAll();
  settings = SVController::SObject();
  SVNotifacationCerter::SObject()->addNotificationWithName("START_APP");
  EXPECT_EQ(reminders(), (std::vector<bool>{false, false, false}));
}

TEST(SVNotifacationCerterTest, UserLoginIsRepostedWithItsObject) {
  NotificationCounter counter("USER_LOGIN");
  auto marker = std::make_shared<Marker>();
  SVNotifacationCerter::SObject()->addNotificationWithName("USER_LOGIN", marker);
  ASSERT_EQ(counter.count(), 1u);
  EXPECT_EQ(counter.objects[0], marker);
}

TEST(SVNotifacationCerterTest, RegisterErrorDeletesTheProfileRowsAndTheStoredUser) {
  shell_test::signInRecord("1001");
  // Stores a login record, so that there is something for the event to delete.
  SVUserController::SObject()->addLoginInfo(SVModelInfo::create());
  SVNotifacationCerter::SObject()->addNotificationWithName("REGITER_ERROR");
  EXPECT_FALSE(UserSession::currentUserId().has_value());
  EXPECT_FALSE(rt::UserDefaults::standard().objectForKey(SVUserController::kLoginInfoKey).is_object());
}

TEST(SVNotifacationCerterTest, TokenAndMemoryEventsAndUnknownNamesChangeNothing) {
  shell_test::signInRecord("1001");
  // Made after the sign-in, so that nothing posted by it is counted.
  NotificationCounter any("");
  for (const char* name : {"SET_DEVICETOKEN", "CLEARMEMORY", "NO_SUCH_EVENT"}) {
    SVNotifacationCerter::SObject()->addNotificationWithName(name, std::make_shared<Marker>());
  }
  EXPECT_EQ(any.count(), 0u);
  EXPECT_EQ(UserSession::currentUserId(), "1001");
}

TEST(SVNotifacationCerterTest, UserLogoutEmptiesModelCacheBeforeObserversHearIt) {
  registerFoundationClasses();
  shell_test::signInRecord("1001");
  SVUserController::SObject()->userCacheDic();
  auto cache = SVCachedModel::SObject();
  auto model = SVModelUser::create();
  model->userName = "李雷";
  cache->setModelCache(model, "SVMeVC_1001");
  // The cache works on files in the background; waiting here keeps a late write from mixing with
  // the logout.
  ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
  // Without a model in the cache beforehand, finding it empty later would prove nothing.
  ASSERT_NE(cache->modelCacheForKey("SVMeVC_1001"), nullptr);

  bool emptyWhenHeard = false;
  int heard = 0;
  // The address of `heard` serves as the observer's identity for the removal below. The cache is
  // queried inside the callback, since a look after the call could not tell whether it was emptied
  // before or after the posting.
  rt::NotificationCenter::defaultCenter().addObserver(&heard, "USER_LOGOUT", nullptr, [&](const rt::Notification& note) {
    ++heard;
    emptyWhenHeard = SVCachedModel::SObject()->modelCacheForKey("SVMeVC_1001") == nullptr && note.object == nullptr;
  });
  SVNotifacationCerter::SObject()->addNotificationWithName("USER_LOGOUT", std::make_shared<Marker>());
  // Must happen before the test ends, as the callback holds references to its local variables.
  rt::NotificationCenter::defaultCenter().removeObserver(&heard);

  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(emptyWhenHeard);
}

TEST(SVNotifacationCerterTest, RelationAndSchoolEventsAreRepostedWithoutObject) {
  for (const char* name : {"USER_RELATION", "SELECT_SCHOOL"}) {
    SCOPED_TRACE(name);
    NotificationCounter counter(name);
    SVNotifacationCerter::SObject()->addNotificationWithName(name, std::make_shared<Marker>());
    ASSERT_EQ(counter.count(), 1u) << "heard before the call returns";
    EXPECT_EQ(counter.objects[0], nullptr);
  }

}

// A user signed in through the stand-in, so that the profile table exists.
class SVNotifacationCerterSignedInTest : public screen_test::ScreenTest {};

TEST_F(SVNotifacationCerterSignedInTest, RegisterErrorEmptiesTheProfileTable) {
  ASSERT_TRUE(SVUserInfoTabel().doUserInfoInsert({{"userId", "10001"}, {"realName", "李雷"}}));
  // Confirms the row is there before the event, so that its absence at the end is the event's
  // doing.
  ASSERT_TRUE(SVUserInfoTabel().selectUserInfo().has_value());
  SVNotifacationCerter::SObject()->addNotificationWithName("REGITER_ERROR");
  EXPECT_FALSE(UserSession::currentUserId().has_value());
  // The table belongs to the user's folder, which outlives the stored record.
  UserSession::begin(std::to_string(pupil.userId));
  EXPECT_FALSE(SVUserInfoTabel().selectUserInfo().has_value());
}

}  // namespace
