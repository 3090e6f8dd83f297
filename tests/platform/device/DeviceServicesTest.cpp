/*
 * Exercises the device services through their shared instances: push registration, application
 * state and background tasks, usage sessions, location permission and the handler for uncaught
 * exceptions. Most cases drive a service by direct calls and compare what its callbacks or getters
 * report. Push answers need a drain of the main run loop first, and the uncaught exception is
 * checked in a process that dies. State carries over from step to step within a case, so the order
 * of calls matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "platform/device/Application.h"
#include "platform/device/LocationAuthorization.h"
#include "platform/device/PushRegistration.h"
#include "platform/device/UncaughtExceptionHandler.h"
#include "platform/device/UsageStatistics.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tests/support/OwnerOnly.h"

namespace {

// Collects what the push handlers report, so a case can check both how many answers came and what
// they held.
struct PushAnswers {
  std::vector<std::string> tokens;
  std::vector<long> errors;
};

// The handlers keep a reference to the answers, so the struct must outlive any drain that may
// still deliver to them. The third handler is left empty because these cases do not use it.
void listenToPush(PushAnswers& answers) {
  device::PushRegistration::shared().setHandlers({
      [&answers](const std::string& token) { answers.tokens.push_back(token); },
      [&answers](const rt::Status& error) { answers.errors.push_back(error.code()); },
      {},
  });
}

TEST(PushRegistrationTest, TokenComesOnTheMainQueueAndStaysTheSameForTheInstallation) {
  PushAnswers answers;
  listenToPush(answers);
  auto& push = device::PushRegistration::shared();
  push.registerUserNotificationSettings(device::kNotificationTypeBadge | device::kNotificationTypeSound |
                                        device::kNotificationTypeAlert);
  push.registerForRemoteNotifications();
  // Registering must not call back from inside the call itself; the token appears once the loop is
  // drained.
  EXPECT_TRUE(answers.tokens.empty()) << "answered on the next turn";
  rt::RunLoop::main().drain();
  ASSERT_EQ(answers.tokens.size(), 1u);
  EXPECT_EQ(answers.tokens[0].size(), 32u);
  // Badge, sound and alert are separate bits, which together make 7. The second run below passes
  // that number directly.
  EXPECT_EQ(push.notificationTypes(), 7u);
  EXPECT_TRUE(push.isRegisteredForRemoteNotifications());

  // A new run of the same installation (same home): the same token.
  const std::string first = answers.tokens[0];
  // The reset drops the shared objects but leaves the files in the home, so an equal token
  // afterwards must have come from what was stored. The handlers are set again, and the instance
  // is fetched anew rather than through the earlier reference.
  rt::Singletons::resetAll();
  PushAnswers again;
  listenToPush(again);
  device::PushRegistration::shared().registerForRemoteNotificationTypes(7);
  rt::RunLoop::main().drain();
  ASSERT_EQ(again.tokens.size(), 1u);
  EXPECT_EQ(again.tokens[0], first);
}

TEST(PushRegistrationTest, TheTokenFileIsOwnerOnlyUnderTheUsualUmask) {
  // Under umask 022 a file created with the common mode 0666 would end up as 0644 and a directory
  // created with 0777 as 0755. Finding 0600 and 0700 shows that the narrower modes do not depend
  // on the umask.
  testing_support::ScopedUmask usual(022);
  ASSERT_TRUE(device::PushRegistration::shared().deviceToken().ok());
  EXPECT_EQ(testing_support::modeOf(rt::Home::shared().library()), 0700u);
  EXPECT_EQ(testing_support::modeOf(rt::Home::shared().library() / "PushDeviceToken"), 0600u);
}

TEST(PushRegistrationTest, FailedRegistrationReportsTheErrorAndNoToken) {
  PushAnswers answers;
  listenToPush(answers);
  auto& push = device::PushRegistration::shared();
  // The scripted failure is used up by one registration: the first call reports code 3010 and
  // leaves the service unregistered, the second yields a token.
  push.failNextRegistration(rt::Status::Error(device::PushRegistration::kDomain, 3010, "no push here"));
  push.registerForRemoteNotifications();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(answers.tokens.empty());
  EXPECT_EQ(answers.errors, std::vector<long>{3010});
  EXPECT_FALSE(push.isRegisteredForRemoteNotifications());

  push.registerForRemoteNotifications();
  rt::RunLoop::main().drain();
  EXPECT_EQ(answers.tokens.size(), 1u) << "only the next registration fails";
}

TEST(ApplicationTest, EachChangeOfStatePostsTheNotificationsOfTheStepsItTakes) {
  using device::Application;
  using device::ApplicationState;
  auto& app = Application::shared();
  // Sets the starting state before the observer is added, so the notifications of this change are
  // not heard.
  app.setApplicationState(ApplicationState::Inactive);
  std::vector<std::string> heard;
  int observer = 0;
  // The address of the local integer serves as the observer's identity, which removeObserver needs
  // again below. The empty name lets one observer hear the different notifications.
  rt::NotificationCenter::defaultCenter().addObserver(
      &observer, "", nullptr, [&](const rt::Notification& notification) { heard.push_back(notification.name); });
  // Each row starts from the state the row before it left, so rows cannot be reordered on their
  // own. Going from Active to Background passes through Inactive and posts two notifications,
  // while Inactive to Background posts one. Repeating Active posts none.
  const struct {
    ApplicationState to;
    std::vector<std::string> posted;
  } steps[] = {
      {ApplicationState::Active, {Application::kDidBecomeActiveNotification}},
      {ApplicationState::Active, {}},
      {ApplicationState::Background,
       {Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification}},
      {ApplicationState::Inactive, {Application::kWillEnterForegroundNotification}},
      {ApplicationState::Background, {Application::kDidEnterBackgroundNotification}},
      {ApplicationState::Active,
       {Application::kWillEnterForegroundNotification, Application::kDidBecomeActiveNotification}},
      {ApplicationState::Inactive, {Application::kWillResignActiveNotification}},
  };
  for (const auto& step : steps) {
    heard.clear();
    app.setApplicationState(step.to);
    EXPECT_EQ(heard, step.posted) << "to state " << static_cast<int>(step.to);
    EXPECT_EQ(app.applicationState(), step.to);
  }
  // The observer's callback refers to a local vector, so it must be removed before the case
  // returns.
  rt::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST(ApplicationTest, BackgroundTaskExpiresOnceAndLinksNeedAnOpener) {
  auto& app = device::Application::shared();
  int expired = 0;
  device::Application::BackgroundTaskIdentifier task = 0;
  // The identifier is captured by reference because it is known only once beginBackgroundTask has
  // returned. The handler ends its own task, so the second expiry finds nothing left to run.
  task = app.beginBackgroundTask([&] {
    ++expired;
    app.endBackgroundTask(task);
  });
  EXPECT_NE(task, device::Application::kInvalidBackgroundTask);
  app.expireBackgroundTasks();
  app.expireBackgroundTasks();
  EXPECT_EQ(expired, 1);
  EXPECT_EQ(app.backgroundTaskCount(), 0u);

  // Without an opener the call returns false, yet the link is still recorded: openedURLs holds two
  // entries at the end, while the opener saw one.
  EXPECT_FALSE(app.openURL("http://store.example/app"));
  std::vector<std::string> opened;
  app.setURLOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(app.openURL("http://store.example/app2"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://store.example/app2"});
  EXPECT_EQ(app.openedURLs().size(), 2u);
}

TEST(UsageStatisticsTest, SessionsCountAfterTheResumeIntervalOnly) {
  auto& kit = device::UsageStatistics::defaultInstance();
  kit.applicationDidEnterBackground(0);
  kit.applicationWillEnterForeground(100);
  EXPECT_EQ(kit.sessionCount(), 0) << "not started";
  kit.setSessionResumeInterval(30);
  kit.startWithAppId("b3e05da84e");
  // A second start changes nothing: the first id stays and the count remains at 1.
  kit.startWithAppId("other");
  EXPECT_EQ(kit.appId(), "b3e05da84e");
  EXPECT_EQ(kit.sessionCount(), 1);
  // The times are in seconds. Away from 10 to 40 is exactly the 30 s interval and still resumes
  // the session; away from 50 to 81 is 31 s and starts the second one.
  kit.applicationDidEnterBackground(10);
  kit.applicationWillEnterForeground(40);
  EXPECT_EQ(kit.sessionCount(), 1) << "30 s away resumes the session";
  kit.applicationDidEnterBackground(50);
  kit.applicationWillEnterForeground(81);
  EXPECT_EQ(kit.sessionCount(), 2);
}

TEST(LocationAuthorizationTest, RequestsAreRecordedAndAnsweredWithTheSetStatus) {
  auto& location = device::LocationAuthorization::shared();
  // A request is only written down, in order. The status stays NotDetermined until it is set
  // explicitly.
  location.requestAlwaysAuthorization();
  location.requestWhenInUseAuthorization();
  EXPECT_EQ(location.requests(), (std::vector<std::string>{"always", "whenInUse"}));
  EXPECT_EQ(location.authorizationStatus(), device::AuthorizationStatus::NotDetermined);
  location.setAuthorizationStatus(device::AuthorizationStatus::Denied);
  EXPECT_EQ(location.authorizationStatus(), device::AuthorizationStatus::Denied);
}

// Writes to stderr because that is the stream a death test matches its pattern against.
void printReport(const device::ExceptionReport& report) {
  std::fprintf(stderr, "reported %s: %s (%zu frames)\n", report.name.c_str(), report.reason.c_str(),
               report.callStackSymbols.size());
}

void throwRuntimeError() { throw std::runtime_error("disk on fire"); }
// An exception that tries to leave a noexcept function ends in std::terminate. Without noexcept it
// would travel on into the test framework instead of counting as uncaught.
void callWithoutCatching(void (*call)()) noexcept { call(); }

TEST(UncaughtExceptionTest, UncaughtExceptionReachesTheHandlerBeforeTheProcessEnds) {
  // The statement runs in a child process, so the handler set there does not stay installed in
  // this one. The pattern wants a frame count starting with 1 to 9, so an empty call stack would
  // fail.
  EXPECT_DEATH(
      {
        device::UncaughtException::setHandler(printReport);
        callWithoutCatching(throwRuntimeError);
      },
      "reported std::runtime_error: disk on fire \\([1-9][0-9]* frames\\)");
}

TEST(UncaughtExceptionTest, TestHookRunsTheInstalledHandler) {
  // The handler below captures nothing, so it needs a static counter to reach. Setting it to zero
  // again keeps the count right when the case is repeated in one process.
  static int calls = 0;
  calls = 0;
  device::UncaughtException::setHandler(nullptr);
  EXPECT_FALSE(device::UncaughtException::raiseForTesting({"n", "r", {}}));
  device::UncaughtException::setHandler([](const device::ExceptionReport&) { ++calls; });
  EXPECT_TRUE(device::UncaughtException::raiseForTesting({"n", "r", {}}));
  EXPECT_EQ(calls, 1);
  device::UncaughtException::setHandler(nullptr);
}

}  // namespace
