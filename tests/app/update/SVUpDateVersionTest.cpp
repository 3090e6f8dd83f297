/*
 * Checks how an update document becomes a prompt, a stored day and a cached release entry. Most
 * tests hand the XML straight to the checker, with the installed version and the calendar day
 * fixed, and then look at the topmost alert. The prompt depends on three things: whether the
 * document is valid, how the installed version compares with the offered and the minimum one, and
 * how many days have passed since the days kept in the user defaults. The last tests fetch the
 * document from a local HTTP server and cover the request's life, its retries and its silent
 * failures.
 */
#include "app/update/SVUpDateVersion.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/device/Application.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tools/backend/http/HttpFaults.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/request/RequestTestSupport.h"
#include "tests/support/HostileXml.h"
#include "tools/backend/http/routes/UpdateDocumentRoutes.h"

namespace {

using Fields = std::map<std::string, std::string>;

// A complete, valid document apart from the two versions. The notes carry blanks and a line break
// at their ends so that the prompt's message shows whether they are trimmed.
Fields documentFields(const std::string& version, const std::string& minVersion) {
  return {{"version", version},
          {"releaseNotes", "  修复了若干问题\n"},
          {"minVersion", minVersion},
          {"trackViewUrl", "http://store.example/kelpa"}};
}

std::string documentOf(const Fields& fields) { return backend::UpdateDocumentRoutes::documentWithFields(fields); }

// The checker with the installed version 2.0.0005 on a manual clock set to a
// day at 10:00 in the device zone (Shanghai).
class SVUpDateVersionTest : public ::testing::Test {
 protected:
  // The clock has to be manual before a day is set, since the day rules are checked against exact
  // dates. The installed version reads as the number 200005 in the comparisons below.
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    setDay(2015, 2, 10);
    checker = SVUpDateVersion::create();
    checker->setLocalVersion("2.0.0005");
  }
  void TearDown() override {
    // Visible alerts are shared by the whole process, so one left open would be taken for the next
    // test's prompt. Index 1 is the later button of the optional prompt and opens no page.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
    rt::Clock::shared().setManual(false);
  }
  static void setDay(int year, int month, int day) {
    // Days since 1970 of a date in the proleptic Gregorian calendar.
    const int y = month <= 2 ? year - 1 : year;
    // Years are counted from March, so a leap day is the last day of its year, and are grouped in
    // eras of 400 years, each 146097 days long. The division rounds towards zero, so this holds
    // for years from 0 on.
    const int era = y / 400;
    const int yoe = y - era * 400;
    // March counts as month 0 and February as 11. For 10 February 2015 this gives (153 * 11 + 2) /
    // 5 + 10 - 1 = 346, with y = 2014, era = 5 and yoe = 14.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1 January 1970. The example goes on
    // with doe = 5459 and 5 * 146097 + 5459 - 719468 = 16476 days.
    const long days = era * 146097L + doe - 719468L;
    // 10:00 in Shanghai is 02:00 UTC.
    rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(std::chrono::seconds(days * 86400 + 2 * 3600)));
  }
  static std::optional<std::string> stored(const char* key) { return rt::UserDefaults::standard().stringForKey(key); }
  // Sets both throttle days, written as yyyymmdd: the first belongs to every optional prompt, the
  // second to prompts for a large version gap.
  static void storeDays(const char* last, const char* lastK) {
    rt::UserDefaults::standard().setString(SVUpDateVersion::kLastTimeKey, last);
    rt::UserDefaults::standard().setString(SVUpDateVersion::kLastTimeLargeGapKey, lastK);
  }
  std::shared_ptr<ui::AlertView> promptAfter(const Fields& fields) {
    // Older alerts are closed first, so a null result means that this document raised no prompt.
    // The stored days are kept, so repeated calls see the throttle left by earlier ones.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
    checker->parseVersionInfo(documentOf(fields));
    return ui::AlertView::topVisibleAlert();
  }

  std::shared_ptr<SVUpDateVersion> checker;
};

TEST_F(SVUpDateVersionTest, DocumentsAreValidatedAndVersionsReadWithoutDots) {
  // The dots are dropped and the rest is read as one number, so versions compare correctly only
  // when their parts have the same lengths. "2.1" becomes 21, far below 200005, although it is
  // meant to be newer.
  EXPECT_EQ(SVUpDateVersion::versionForInteger("2.1.0003"), 210003);
  EXPECT_EQ(SVUpDateVersion::versionForInteger("2.1"), 21);
  EXPECT_EQ(SVUpDateVersion::versionForInteger(std::nullopt), -1);
  EXPECT_TRUE(SVUpDateVersion::isValidVersionInfo(documentOf(documentFields("2.0.0006", "2.0.0001"))));
  // A version in the short form is refused here, before it could be compared as 21.
  EXPECT_FALSE(SVUpDateVersion::isValidVersionInfo(documentOf(documentFields("2.1", "2.0.0001"))));
  EXPECT_FALSE(SVUpDateVersion::isValidVersionInfo(documentOf(documentFields("2.0.0006", "1.9.0000"))));
  auto noNotes = documentFields("2.0.0006", "2.0.0001");
  noNotes.erase("releaseNotes");
  EXPECT_FALSE(SVUpDateVersion::isValidVersionInfo(documentOf(noNotes)));
  EXPECT_FALSE(SVUpDateVersion::isValidVersionInfo("<version>2.0.0006</ver"));

  EXPECT_EQ(promptAfter(documentFields("2.1", "2.0.0001")), nullptr);
  EXPECT_FALSE(checker->getVersionSavedVersionRelaseInfo("2.1").has_value()) << "an invalid document is not kept";
}

TEST_F(SVUpDateVersionTest, EntityBombsAreRefusedAsInvalidDocuments) {
  std::string fields;
  for (const auto& [name, value] : documentFields("2.0.0006", "2.0.0001")) {
    // The oversized entity takes the place of the notes. The other fields stay valid, so a refusal
    // cannot be put down to a missing field.
    if (name != "releaseNotes") fields += "<" + name + ">" + value + "</" + name + ">";
  }
  for (const std::size_t size : {80 * 1024, 200 * 1024}) {
    SCOPED_TRACE(size);
    const std::string bomb = testing_support::wideEntityDocument(size, "plist", "releaseNotes", fields);
    EXPECT_EQ(SVUpDateVersion::dictionaryWithXML(bomb), std::nullopt);
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
    // The whole path is run as well: a document that cannot be read must end without a prompt.
    checker->parseVersionInfo(bomb);
    EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  }
  EXPECT_EQ(SVUpDateVersion::dictionaryWithXML(testing_support::nestedEntityDocument("plist", "releaseNotes")),
            std::nullopt);
}

TEST_F(SVUpDateVersionTest, OptionalPromptIsThrottledByCalendarDays) {
  const auto fields = documentFields("2.0.0006", "2.0.0001");
  auto alert = promptAfter(fields);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "温馨提示“莱帕”有新版本");
  EXPECT_EQ(alert->message(), "修复了若干问题");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"前往更新", "稍后更新"}));
  EXPECT_EQ(stored("updatVersionLastTime"), "20150210");
  // The first prompt writes today under both keys, even though one version ahead is no large gap.
  EXPECT_EQ(stored("updatVersionLastTime_k"), "20150210");
  ASSERT_TRUE(checker->getVersionSavedVersionRelaseInfo("2.0.0006").has_value());
  EXPECT_EQ((*checker->getVersionSavedVersionRelaseInfo("2.0.0006"))["trackViewUrl"], "http://store.example/kelpa");

  EXPECT_EQ(promptAfter(fields), nullptr) << "the same day";
  setDay(2015, 2, 11);
  EXPECT_EQ(promptAfter(fields), nullptr) << "the next day";
  setDay(2015, 2, 12);
  EXPECT_NE(promptAfter(fields), nullptr) << "two days later";
  EXPECT_EQ(stored("updatVersionLastTime"), "20150212");
  EXPECT_EQ(stored("updatVersionLastTime_k"), "20150210") << "only the last prompt's day moves";
}

// The stored day and the present one are compared as dates, not as numbers, and a prompt needs a
// gap of at least two days.
TEST_F(SVUpDateVersionTest, DayGapCountsCalendarDaysAcrossMonthAndYearEnds) {
  struct Case {
    const char* last;
    int year, month, day;
    bool prompt;
  };
  const std::vector<Case> cases = {
      {"20150228", 2015, 3, 1, false},   // one day, though the day numbers differ by 73
      {"20150227", 2015, 3, 1, true},    // two days
      {"20141231", 2015, 1, 1, false},   // one day across the year
      {"20141230", 2015, 1, 1, true},
      {"20160228", 2016, 3, 1, true},    // a leap year: 29 February lies between
  };
  const auto fields = documentFields("2.0.0006", "2.0.0001");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    // Both keys are set anew for each case because a prompt in the case before has moved them.
    // With equal days neither rule can prompt earlier than the other.
    storeDays(c.last, c.last);
    setDay(c.year, c.month, c.day);
    EXPECT_EQ(promptAfter(fields) != nullptr, c.prompt);
  }
  // The clock still stands at 1 March 2016 from the last case, one day after the leap day.
  EXPECT_EQ(SVUpDateVersion::calendarDaysSince(20160229, rt::Date::now().timeIntervalSince1970()), 1);
  // A stored number that is no date, here month 13 and day 99, gives no gap at all instead of a
  // wrong one.
  EXPECT_EQ(SVUpDateVersion::calendarDaysSince(20161399, rt::Date::now().timeIntervalSince1970()), std::nullopt);
}

TEST_F(SVUpDateVersionTest, LargeVersionGapPromptsAfterTwoDaysSinceTheLastSuchPrompt) {
  const auto fields = documentFields("2.0.0009", "2.0.0001");  // four versions ahead
  storeDays("20150209", "20150209");
  EXPECT_EQ(promptAfter(fields), nullptr) << "prompted yesterday under both keys";
  // Yesterday's ordinary prompt would still hold this one back, but the last large-gap prompt is
  // two days old, and that alone is enough.
  storeDays("20150209", "20150208");
  EXPECT_NE(promptAfter(fields), nullptr);
  EXPECT_EQ(stored("updatVersionLastTime"), "20150210");
  // A large-gap prompt moves both days, while an ordinary one leaves the second day alone once it
  // is set.
  EXPECT_EQ(stored("updatVersionLastTime_k"), "20150210");
}

TEST_F(SVUpDateVersionTest, BelowTheMinimumTheForcedPromptComesEveryTime) {
  // The installed 200005 lies below the minimum 200006, which makes the update compulsory: the
  // alert has no later button.
  const auto fields = documentFields("2.0.0007", "2.0.0006");
  // Today under both keys would silence either optional prompt, so an alert can come only from the
  // forced path.
  storeDays("20150210", "20150210");
  auto alert = promptAfter(fields);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"前往更新"});
  ASSERT_TRUE(alert->tapButtonWithTitle("前往更新"));
  EXPECT_EQ(device::Application::shared().openedURLs(), std::vector<std::string>{"http://store.example/kelpa"});
  EXPECT_NE(promptAfter(fields), nullptr) << "again, whatever the stored days";
}

TEST_F(SVUpDateVersionTest, AStorePageThatIsNoWebAddressIsNotOpened) {
  storeDays("20150210", "20150210");
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "itms-apps://x", ""}) {
    SCOPED_TRACE(address);
    auto fields = documentFields("2.0.0007", "2.0.0006");
    fields["trackViewUrl"] = address;
    // The list of opened pages belongs to the shared application object and may already hold
    // entries, so its size is compared before and after the tap.
    const auto opened = device::Application::shared().openedURLs().size();
    auto alert = promptAfter(fields);
    // The address does not affect the prompt itself: it still appears and its button can be
    // tapped, but no page is opened.
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->tapButtonWithTitle("前往更新"));
    EXPECT_EQ(device::Application::shared().openedURLs().size(), opened);
  }
}

TEST_F(SVUpDateVersionTest, OlderSystemsAndCurrentVersionsAreNotPrompted) {
  auto needsEight = documentFields("2.0.0006", "2.0.0001");
  needsEight["minOsVersion"] = "8.0";
  // The document asks for system 8.0. On 7.1 it is dropped before it reaches the release cache, so
  // nothing is stored for its version.
  device::Application::shared().setSystemVersion("7.1");
  EXPECT_EQ(promptAfter(needsEight), nullptr);
  EXPECT_FALSE(checker->getVersionSavedVersionRelaseInfo("2.0.0006").has_value()) << "nothing kept";

  device::Application::shared().setSystemVersion("8.0");
  EXPECT_EQ(promptAfter(documentFields("2.0.0005", "2.0.0001")), nullptr);
  EXPECT_TRUE(checker->getVersionSavedVersionRelaseInfo("2.0.0005").has_value()) << "kept, not prompted";
  // A day is written only when a prompt is shown, so a document offering the installed version
  // does not start the throttle.
  EXPECT_FALSE(stored("updatVersionLastTime").has_value());
}

TEST_F(SVUpDateVersionTest, ReleaseCacheKeepsTheFirstDocumentOfEachVersion) {
  checker->saveVersionReleaseInfo("2.0.0006", {{"releaseNotes", "first"}});
  // Saving a version again does not replace its entry, so notes once kept for a version stay as
  // they were. Other versions get entries of their own.
  checker->saveVersionReleaseInfo("2.0.0006", {{"releaseNotes", "second"}});
  checker->saveVersionReleaseInfo("2.0.0007", {{"releaseNotes", "third"}});
  EXPECT_EQ((*checker->getVersionSavedVersionRelaseInfo("2.0.0006"))["releaseNotes"], "first");
  EXPECT_EQ((*checker->getVersionSavedVersionRelaseInfo("2.0.0007"))["releaseNotes"], "third");
  EXPECT_TRUE(rt::Files::exists(rt::Home::shared().documents() / "kelpa" / "versionRelease.plist"));
  EXPECT_EQ(SVUpDateVersion::pathByAppandingToAppDocumentDir(std::nullopt), std::nullopt);
}

// The check over HTTP, against the document the stand-in serves.
class SVUpDateVersionStandInTest : public request_test::StandInTest {};

TEST_F(SVUpDateVersionStandInTest, TheServedDocumentIsFetchedAndPromptsWithItsNotes) {
  server->putResource(backend::UpdateDocumentRoutes::kDocumentPath, documentOf(documentFields("2.0.0006", "2.0.0001")));
  auto checker = SVUpDateVersion::create();
  checker->setLocalVersion("2.0.0005");
  checker->UpDate();
  // The request is held while the fetch runs and is null once the check has ended. The tests below
  // use this as their signal for the end.
  ASSERT_NE(checker->kelpaUpRequest(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return checker->kelpaUpRequest() == nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "修复了若干问题");
  EXPECT_EQ(checker->appStoreURL(), "http://store.example/kelpa");
  auto logged = server->log().entriesFor(backend::UpdateDocumentRoutes::kDocumentPath);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].method, "GET");
  bool agentSent = false;
  // The comparison is evaluated before the |=, so one header with both the right name and value is
  // enough, and later headers cannot reset the flag.
  for (const auto& [name, value] : logged[0].headers) agentSent |= name == "User-Agent" && value == SVUpDateVersion::kUserAgent;
  EXPECT_TRUE(agentSent);
  // Closed here because the list of visible alerts outlives the checker.
  alert->dismissWithClickedButtonIndex(1, false);
}

TEST_F(SVUpDateVersionStandInTest, TheDefaultDocumentAnnouncesNothingAndAFailedFetchEndsSilently) {
  auto checker = SVUpDateVersion::create();
  checker->UpDate();
  ASSERT_TRUE(pumpUntil([&] { return checker->kelpaUpRequest() == nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_TRUE(checker->getVersionSavedVersionRelaseInfo(checker->localVersionForString()).has_value())
      << "the stand-in publishes the installed version";

  // The body is cut off inside its closing tag, so the fetch itself delivers something but no
  // document can be read from it. The check still has to end and release its request.
  server->putResource(backend::UpdateDocumentRoutes::kDocumentPath, "<html>not found</ht");
  auto second = SVUpDateVersion::create();
  second->UpDate();
  ASSERT_TRUE(pumpUntil([&] { return second->kelpaUpRequest() == nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
}

TEST_F(SVUpDateVersionStandInTest, TimeOutsAreTriedAgainThreeTimesThenTheCheckEnds) {
  // With a manual clock the time-outs happen when the test moves the time, not after real waiting.
  rt::Clock::shared().setManual(true);
  const std::string path = backend::UpdateDocumentRoutes::kDocumentPath;
  server->putResource(path, documentOf(documentFields("2.0.0006", "2.0.0001")));
  auto attempts = [&] { return server->log().entriesFor(path).size(); };
  // Waits until the server has logged the given attempt before moving the clock: moved earlier,
  // the time would pass before that request was under way and would not time it out. The drain
  // then lets the checker handle the time-out and send its next try.
  auto timeOut = [&](std::size_t attempt) {
    ASSERT_TRUE(pumpUntil([&] { return attempts() >= attempt; })) << "attempt " << attempt;
    rt::Clock::shared().advance(std::chrono::seconds(31));
    rt::RunLoop::main().drain();
  };

  // Two time-outs, then the document comes: the prompt shows.
  server->faults().inject(backend::HttpFault::Delay, path, 2);
  auto checker = SVUpDateVersion::create();
  checker->setLocalVersion("2.0.0005");
  checker->UpDate();
  timeOut(1);
  timeOut(2);
  ASSERT_TRUE(pumpUntil([&] { return checker->kelpaUpRequest() == nullptr; }));
  // Two delayed attempts and the one that was answered.
  EXPECT_EQ(attempts(), 3u);
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  alert->dismissWithClickedButtonIndex(1, false);
  // Faults are cleared so that none is left over for the second check, which counts its own.
  server->faults().clear();

  // Four time-outs: three tries again, then nothing.
  server->faults().inject(backend::HttpFault::Delay, path, 4);
  auto patient = SVUpDateVersion::create();
  patient->setLocalVersion("2.0.0005");
  patient->UpDate();
  // The server's log keeps growing across both checks. The first used attempts 1 to 3, so the
  // first try and three retries of this one are numbers 4 to 7.
  for (std::size_t attempt = 4; attempt <= 7; ++attempt) timeOut(attempt);
  // No further waiting is needed: the drain after the fourth time-out has already ended the check.
  // The total of 7 shows that no fifth try was sent.
  EXPECT_EQ(patient->kelpaUpRequest(), nullptr);
  EXPECT_EQ(attempts(), 7u);
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  server->faults().clear();
  rt::Clock::shared().setManual(false);
}

}  // namespace
