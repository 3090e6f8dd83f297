/*
 * Runs the competition screens against a test server that answers with seeded competitions,
 * scores, ranks and banners. The paths lead from the hall or the desk through the join window or
 * the detail page to the quiz page, and from there to the result panel and the class circle. The
 * screens share the stored school settings, the signed-in member and the count of attempts, so
 * tests set these before they open a screen. Replies arrive through the run loop: the tests pump
 * until the awaited state is there and drain it after taps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/competition/CompetitionRecords.h"
#include "apps/screens/CompetitionResultService.h"
#include "apps/screens/SVMDHonmeViewController.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "apps/screens/competition/SVCompetitionDetailViewController.h"
#include "apps/screens/competition/SVCompetitionQueryCell.h"
#include "apps/screens/competition/SVCompetitionQueryViewController.h"
#include "apps/screens/competition/SVCompetitionRankCell.h"
#include "apps/screens/competition/SVCompetitionRankView.h"
#include "apps/screens/competition/SVCompetitionResultView.h"
#include "apps/screens/competition/SVContestCell.h"
#include "apps/screens/competition/SVContestHallJoinCompetitionWindow.h"
#include "apps/screens/competition/SVContestHallViewController.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "friendzone/classcircle/ClassCircleComposerInputs.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/modal/AlertView.h"
#include "request/graph/SVRequestHelper.h"
#include "request/login/SVModelSchools.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/CompetitionRoutes.h"

namespace {

// The numbers also stand as literals in expectations such as "7,8,9" and "/quiz/7", so they have
// to be changed together.
constexpr long kSafety = 7;
constexpr long kPoems = 8;
constexpr long kCity = 9;

// Takes the section first, the reverse of indexPathForRow; the two ints would swap silently.
ui::IndexPath rowOf(int section, int row) { return ui::IndexPath::indexPathForRow(row, section); }

class CompetitionScreensTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installAppsServices();
    SVCommonServe::installMainWindowProvider([w = std::weak_ptr<ui::Window>(window)] { return w.lock(); });
    routes = backend::CompetitionRoutes::install(*server);
    // Puts the quiz pages on the test server's web host, which the client counts as its own. On
    // another host the quiz address would carry no session query.
    routes->setWebBase(server->endpoints().webBaseURL());
    // The group name decides the section, so these three make two sections of two rows and one.
    // The dates are milliseconds: midnight UTC on 1 June and 1 July 2015.
    routes->addCompetition("本校竞赛", {{"compId", kSafety}, {"name", "安全知识竞赛"}, {"number", 3}, {"highScore", 50},
                                        {"startDate", 1433116800000LL}, {"endDate", 1435708800000LL}});
    routes->addCompetition("本校竞赛", {{"compId", kPoems}, {"name", "古诗词"}, {"number", 4}, {"highScore", 60}});
    routes->addCompetition("全市竞赛", {{"compId", kCity}, {"name", "交通安全"}, {"number", 128}, {"highScore", 70}});
    // Two entries for one competition: the later one counts.
    routes->putScore({{"compId", kSafety}, {"number", 5}, {"highScore", 90}});
    // The hall must show 95 and 6 from this entry, neither the 90 and 5 before it nor the 50 and 3
    // of the competition itself. Competition 8 has no entry and keeps its own 60.
    routes->putScore({{"compId", kSafety}, {"number", 6}, {"highScore", 95}});
    setSchool(true);
  }

  // Adds or removes the three school keys in the stored settings and leaves the other settings as
  // they are.
  static void setSchool(bool has) {
    rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
    // Settings that are not an object yet become an empty one, so the keyed writes and erases
    // below have something to work on.
    if (!settings.is_object()) settings = rt::Json::object();
    if (has) {
      settings["svSchoolId"] = "301";
      settings["svSchoolName"] = "实验小学";
      settings["svSchoolAreaCode"] = "3301";
    } else {
      settings.erase("svSchoolId");
      settings.erase("svSchoolName");
      settings.erase("svSchoolAreaCode");
    }
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(settings);
  }

  // Uses EXPECT and returns null by hand, because ASSERT macros cannot be used in a function that
  // returns a value; callers check the pointer. The wait is for the scores, which the hall asks
  // for once the groups have come.
  std::shared_ptr<SVContestHallViewController> openHall() {
    auto hall = std::dynamic_pointer_cast<SVContestHallViewController>(ui::makeScreen(CompetitionHallInputs::kScreen));
    EXPECT_NE(hall, nullptr);
    if (!hall) return nullptr;
    show(hall);
    EXPECT_TRUE(pumpUntil([&] { return hall->dataHight() != nullptr; }));
    rt::RunLoop::main().drain();
    return hall;
  }

  // Asks the hall for the cell directly, which works for a row that is not on screen. Such a cell
  // is good for reading texts; a tap needs the one the table itself shows.
  static std::shared_ptr<SVContestCell> cellAt(SVContestHallViewController& hall, int section, int row) {
    return std::dynamic_pointer_cast<SVContestCell>(hall.cellForRowAtIndexPath(*hall.tableView(), rowOf(section, row)));
  }

  // Finds the first direct subview of the window with type T; null means that such a window or
  // panel is not showing.
  template <typename T>
  std::shared_ptr<T> onWindow() const {
    for (const auto& view : window->subviews())
      if (auto found = std::dynamic_pointer_cast<T>(view)) return found;
    return nullptr;
  }

  // A parameter that was not sent reads "(missing)", so it cannot be confused with one sent empty.
  static std::string queryOf(const backend::HttpCall& call, const std::string& key) {
    return call.queryValue(key).value_or("(missing)");
  }

  std::shared_ptr<backend::CompetitionRoutes> routes;
};

// The hall lists the school's groups, merges the scores into the rows, and a
// row's join button leads through the join window to the quiz page, whose
// result is counted, shown and posted as a certificate naming the competition.
TEST_F(CompetitionScreensTest, TheHallJoinsAQuizWhoseResultIsShownAndPosted) {
  auto hall = openHall();
  ASSERT_NE(hall, nullptr);
  const auto lists = server->log().entriesFor("/v2/comp/competitionins");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(queryOf(lists[0], "schoolId"), "301");
  EXPECT_EQ(queryOf(lists[0], "areaCode"), "3301");
  EXPECT_NE(queryOf(lists[0], "userId"), "(missing)");
  const auto scores = server->log().entriesFor("/v2/comp/scoredetail");
  ASSERT_EQ(scores.size(), 1u);
  // One request covers the competitions of both groups, with the ids in the order of the lists.
  EXPECT_EQ(queryOf(scores[0], "compId"), "7,8,9");
  EXPECT_EQ(hall->progress(), nullptr) << "the wait panel ends with the scores";

  ASSERT_EQ(hall->numberOfSectionsInTableView(*hall->tableView()), 2);
  EXPECT_EQ(hall->numberOfRowsInSection(*hall->tableView(), 0), 2);
  auto header = std::dynamic_pointer_cast<ui::Label>(hall->viewForHeaderInSection(*hall->tableView(), 1));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), "   全市竞赛");
  auto safety = cellAt(*hall, 0, 0);
  EXPECT_EQ(safety->contestName()->text(), "安全知识竞赛");
  EXPECT_EQ(safety->contestHightScore()->text(), "成绩最高: 95分");
  EXPECT_EQ(safety->contestPeopleCount()->text(), "6人参赛");
  EXPECT_EQ(cellAt(*hall, 0, 1)->contestHightScore()->text(), "成绩最高: 60分");

  // Join: the window counts the attempts; starting opens the quiz page.
  safety = std::dynamic_pointer_cast<SVContestCell>(hall->tableView()->cellForRowAtIndexPath(rowOf(0, 0)));
  // This is the table's own cell, laid out in the window, so a touch can reach its button.
  ASSERT_NE(safety, nullptr);
  touch->tapView(safety->joinButton());
  rt::RunLoop::main().drain();
  auto join = onWindow<SVContestHallJoinCompetitionWindow>();
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->joinButton()->currentTitle(), "开始竞赛 (剩余5次)");
  touch->tapView(join->joinButton());
  rt::RunLoop::main().drain();
  // The join window has to be gone by the time the quiz page is on top, or it would cover the
  // page.
  EXPECT_EQ(onWindow<SVContestHallJoinCompetitionWindow>(), nullptr);
  auto quiz = std::dynamic_pointer_cast<SVHomeworkShowViewController>(topScreen());
  ASSERT_NE(quiz, nullptr);
  EXPECT_EQ(quiz->contentType, 1);
  EXPECT_EQ(quiz->competitionId, kSafety);
  EXPECT_TRUE(quiz->hiddenSafairButton);
  EXPECT_NE(quiz->urlString.find("/quiz/7?from=client&"), std::string::npos) << quiz->urlString;
  EXPECT_NE(quiz->urlString.find("access_token="), std::string::npos) << "the stand-in's own web host";
  EXPECT_TRUE(quiz->urlString.ends_with("&schoolid=301")) << quiz->urlString;
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(kSafety), 5) << "opening spends nothing";

  // isUp is 0 here and the competition's name is not part of the result, so the name on the
  // certificate has to come from what the client already knows.
  const std::string result = R"({"compId":7,"isUp":0,"currScore":80,"time":65000})";
  quiz->webView()->clickLink("selvar_jingsai://" + rt::percentEscape(result, rt::kUrlQueryValueCharacters));
  rt::RunLoop::main().drain();
  auto panel = onWindow<SVCompetitionResultView>();
  ASSERT_NE(panel, nullptr);
  // Opening the page left the count at 5; the result brings it to 4.
  EXPECT_EQ(panel->myChanceLabel()->text(), "(你还有4次参赛机会，恭喜你获得竞赛成绩证书!)");
  const std::size_t before = server->log().size();
  touch->tapView(panel->publishButton());
  ASSERT_TRUE(waitForRequests(before + 1));
  const auto posts = server->log().entriesFor("/v2/t/add_pic_url");
  ASSERT_EQ(posts.size(), 1u);
  // Stays empty if the post has no pic_url, and the searches below then fail.
  std::string picture;
  for (const auto& [name, value] : posts[0].form)
    if (name == "pic_url") picture = value;
  EXPECT_NE(picture.find("&jsname=" + rt::percentEscape("安全知识竞赛", rt::kUrlQueryCharacters)), std::string::npos)
      << picture;
  // 80 is the lowest score of this grade; 79 would read 成绩良好.
  EXPECT_NE(picture.find("&score=" + rt::percentEscape("成绩优秀", rt::kUrlQueryCharacters)), std::string::npos);
}

// The banners of the member's area run above the table, each under its
// name; a tap opens the banner shown at that moment in the in-app browser.
TEST_F(CompetitionScreensTest, ABannerOpensItsOwnPageInTheBrowser) {
  const std::string web = server->endpoints().webBaseURL();
  // The address has a query of its own, so a banner's page must keep more than its path.
  routes->addBanner({{"adId", 1}, {"adName", "安全周"}, {"adPhoto", web + "/ad/1.png"}, {"adUrl", web + "/ad/1?a=1&b=2"}});
  routes->addBanner({{"adId", 2}, {"adName", "诗词节"}, {"adPhoto", web + "/ad/2.png"}, {"adUrl", web + "/ad/2"}});
  auto hall = openHall();
  ASSERT_NE(hall, nullptr);
  // Banners come in a reply of their own, and the hall being ready does not mean they are there,
  // so they are awaited separately.
  ASSERT_TRUE(pumpUntil([&] { return hall->dataScroll() != nullptr; }));
  rt::RunLoop::main().drain();
  const auto asked = server->log().entriesFor("/v2/comp/advertisements");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(queryOf(asked[0], "areaCode"), "3301");
  auto carousel = hall->carousel();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
  EXPECT_EQ(carousel->titleLabel()->text(), "安全周");

  // One page on: the second banner, then its page.
  const double width = carousel->backGroundScrollView()->bounds().size.width;
  // One page on is an offset of two widths, so the first banner rests at one width and not at
  // zero.
  carousel->backGroundScrollView()->setContentOffset({2 * width, 0});
  rt::RunLoop::main().drain();
  EXPECT_EQ(carousel->titleLabel()->text(), "诗词节");
  // The tap goes to the scroll view as a whole; which page opens depends on the banner showing,
  // here the second.
  touch->tapView(carousel->backGroundScrollView());
  rt::RunLoop::main().drain();
  auto page = std::dynamic_pointer_cast<SVHomeworkShowViewController>(topScreen());
  ASSERT_NE(page, nullptr);
  // A banner's address is opened as it came, without session query or school, even though it is on
  // the client's own host.
  EXPECT_EQ(page->urlString, web + "/ad/2");
  EXPECT_EQ(page->topViewTitle, "诗词节");
}

// The quiz address carries the session's query only to the client's own
// hosts, and always the school.
TEST_F(CompetitionScreensTest, TheQuizAddressSignsOnlyOwnHosts) {
  // Both addresses already contain a ?, so what is added has to continue with &, as the
  // starts_with check below demands.
  const std::string own = server->endpoints().webBaseURL() + "/quiz/7?a=1";
  const struct {
    std::string compUrl;
    bool signedQuery;
  } cases[] = {{own, true}, {"http://quiz.example.org/q?a=1", false}};
  for (const auto& c : cases) {
    const auto address = CompetitionRecords::quizAddress(c.compUrl);
    ASSERT_TRUE(address) << c.compUrl;
    EXPECT_EQ(address->find("access_token=") != std::string::npos, c.signedQuery) << *address;
    EXPECT_TRUE(address->starts_with(c.compUrl + "&")) << *address;
    EXPECT_TRUE(address->ends_with("&schoolid=301")) << *address;
  }
  // A competition without an address gives no quiz address at all, not one made of the added
  // parameters alone.
  EXPECT_EQ(CompetitionRecords::quizAddress(std::nullopt), std::nullopt);
}

// Without a school no "(null)" or empty school goes out, and the desk's competition button
// says no competition can start; with one it opens the hall.
TEST_F(CompetitionScreensTest, WithoutASchoolNothingStarts) {
  setSchool(false);
  const rt::Json query = CompetitionRecords::hallQuery();
  // The keys must be absent, not empty. The member's id still goes out, so the hall can be asked
  // for without a school.
  EXPECT_FALSE(query.contains("schoolId")) << query.dump();
  EXPECT_FALSE(query.contains("areaCode"));
  EXPECT_TRUE(query.contains("userId"));
  EXPECT_EQ(CompetitionRecords::bannerQuery(), rt::Json::object());

  auto desk = ui::ViewController::make<SVMDHonmeViewController>();
  show(desk);
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kCompetitionButtonTag));
  rt::RunLoop::main().drain();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "您还没有学校班级 无法开始竞赛");
  // Closing the alert first leaves the desk free for the second tap, and the desk must still be on
  // top afterwards.
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk);

  // The same desk is used again: the button reads the school when it is tapped, not when the
  // screen was made.
  setSchool(true);
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kCompetitionButtonTag));
  rt::RunLoop::main().drain();
  auto hall = std::dynamic_pointer_cast<SVContestHallViewController>(topScreen());
  ASSERT_NE(hall, nullptr);
  EXPECT_TRUE(hall->hidesBottomBarWhenPushed());
}

// The join window: no attempts left keeps it open and opens nothing; a touch
// outside the panel closes it; the period is in the device's zone.
TEST_F(CompetitionScreensTest, TheJoinWindowFollowsTheAttemptsLeft) {
  // The expected period is local time. Midnight UTC becomes 08:00 in this zone, and in another
  // zone the text would differ.
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  // Spends the five attempts before the window is made, each of them successfully, so the window
  // starts at zero left.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(SVRequestHelper::consumeAChangeOfCompetition(kSafety));
  auto member = CompMembersModel::createWithDictionary(
      {{"compId", kSafety}, {"name", "安全知识竞赛"}, {"startDate", 1433116800000LL}, {"endDate", 1435708800000LL}});
  auto join = SVContestHallJoinCompetitionWindow::create(member);
  window->addSubview(join);
  rt::RunLoop::main().drain();
  EXPECT_EQ(join->joinButton()->currentTitle(), "参赛机会已用完");
  EXPECT_EQ(join->timeLabel()->text(), "竞赛时间:2015.06.01 08:00 - 2015.07.01 08:00");
  touch->tapView(join->joinButton());
  rt::RunLoop::main().drain();
  EXPECT_EQ(onWindow<SVContestHallJoinCompetitionWindow>(), join) << "nothing to start";
  // The quiz would have been pushed here, so the unchanged root shows that the tap opened nothing.
  EXPECT_EQ(navigation->topViewController(), root);

  // A point in the window's corner, outside the panel in the middle.
  touch->tap({3, 3});
  rt::RunLoop::main().drain();
  EXPECT_EQ(onWindow<SVContestHallJoinCompetitionWindow>(), nullptr);
}

// The detail page: the period it asks for, the best score (the share button
// waits for it), the attempts on its start button, and no quiz without one.
TEST_F(CompetitionScreensTest, TheDetailPageSharesOnlyAKnownScore) {
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  // The best score on the detail page is the signed-in member's own, so this row carries the
  // session's user id; its 88 comes back as 88分.
  routes->putRank(kSafety, 8101, {{"userId", std::stoll(UserSession::currentUserId().value_or("0"))},
                                  {"userName", "我"}, {"highScore", 88}, {"time", 61000}});
  auto detail = std::dynamic_pointer_cast<SVCompetitionDetailViewController>(
      ui::makeScreen(CompetitionDetailInputs::kScreen, [](CompetitionDetailInputs& in) {
        // The inputs are filled in this callback, before the screen is shown; its requests depend
        // on the competition's id.
        in.competitionID = kSafety;
        in.competitionTitle = "安全知识竞赛";
        in.presentAmount = 3;
      }));
  ASSERT_NE(detail, nullptr);
  // The score's reply is held until the page has been seen without it.
  server->faults().inject(backend::HttpFault::Delay, "/v2/comp/myhighscore");
  show(detail);
  // Has to be checked before the delay is lifted, as the score's arrival enables the button.
  EXPECT_FALSE(detail->detailView()->shareButton()->isEnabled()) << "no score known yet";
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return detail->detailView()->hasBestScore(); }));
  // The period is awaited apart from the score, since either can be there first.
  ASSERT_TRUE(pumpUntil([&] { return !detail->activityTimeLabel()->text().empty(); }));
  EXPECT_EQ(detail->detailView()->scoreBadge()->currentTitle(), "88分");
  EXPECT_TRUE(detail->detailView()->shareButton()->isEnabled());
  // The dates are days in the zone set above. No daily hours are known for this competition, which
  // leaves only the dash after 每天.
  EXPECT_EQ(detail->activityTimeLabel()->text(), "活动时间:15年06月01日 至 15年07月01日 每天-");
  EXPECT_EQ(detail->presentAmountLabel()->text(), "有3人参赛");
  EXPECT_EQ(detail->beginCompetitionButton()->currentTitle(), "开始竞赛（还剩5次机会）");
  // These are midnights in Shanghai: 1420041600000 is 16:00 UTC on 31 December 2014 and so 1
  // January there. Formatted in UTC, both dates would be a day early.
  EXPECT_EQ(SVCompetitionDetailViewController::competitionActivityTimeFormatWithBeginDay(
                1420041600000LL, 1422633600000LL, "08:00", "20:00"),
            "活动时间:15年01月01日 至 15年01月31日 每天08:00-20:00");

  // The ranking tab shows the ranking view; the same tab again changes nothing.
  detail->switchAction(SVCompetitionDetailViewController::kRankTab);
  // The content background holds one of the two views at a time: showing the ranking takes the
  // detail view out.
  EXPECT_EQ(detail->rankView()->superview(), detail->contentBackgroundView());
  EXPECT_EQ(detail->detailView()->superview(), nullptr);
  detail->switchAction(SVCompetitionDetailViewController::kRankTab);
  // The tag of the switch background records the chosen tab, and choosing it a second time must
  // not change it.
  EXPECT_EQ(detail->switchBackgroundView()->tag(), SVCompetitionDetailViewController::kRankTab);

  // The attempts are used up while the page is open and its button still says five, so the count
  // has to be read again at the tap.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(SVRequestHelper::consumeAChangeOfCompetition(kSafety));
  touch->tapView(detail->beginCompetitionButton());
  rt::RunLoop::main().drain();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "参赛次数用尽");
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), detail);
}

// The testimonials tab opens the class circle's topic page (the chosen tab
// stays), and the share menu's second item the class-circle composer with the
// best score and no copy to the friend zone.
TEST_F(CompetitionScreensTest, TheTestimonialsAndTheCircleShareOpenTheClassCircle) {
  // The topic page and the composer are made by name through this registration, so it comes before
  // anything that opens them.
  registerFriendZoneScreens();
  routes->putRank(kSafety, 8101, {{"userId", std::stoll(UserSession::currentUserId().value_or("0"))},
                                  {"userName", "我"}, {"highScore", 88}, {"time", 61000}});
  auto detail = std::dynamic_pointer_cast<SVCompetitionDetailViewController>(
      ui::makeScreen(CompetitionDetailInputs::kScreen, [](CompetitionDetailInputs& in) {
        in.competitionID = kSafety;
        in.competitionTitle = "安全知识竞赛";
      }));
  ASSERT_NE(detail, nullptr);
  show(detail);
  // The score has to be there first: the share button is disabled until then, and the shared text
  // quotes it.
  ASSERT_TRUE(pumpUntil([&] { return detail->detailView()->hasBestScore(); }));

  detail->switchAction(SVCompetitionDetailViewController::kTopicTab);
  rt::RunLoop::main().drain();
  auto topic = std::dynamic_pointer_cast<SVHTItemViewController>(topScreen());
  ASSERT_NE(topic, nullptr);
  // The topic is the competition's title with 参赛感言 between two # signs.
  EXPECT_EQ(topic->topicText(), "#安全知识竞赛参赛感言#");
  // The topic page is pushed on top and is no content of this page, so the switch stays on the
  // detail tab for the return.
  EXPECT_EQ(detail->switchBackgroundView()->tag(), SVCompetitionDetailViewController::kDetailTab);
  (void)detail->navigationController()->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Stops here if the topic page is still on top, because the share button could not be tapped
  // below it.
  ASSERT_EQ(topScreen(), detail);

  touch->tapView(detail->detailView()->shareButton());
  rt::RunLoop::main().drain();
  auto sheet = ui::ActionSheet::topVisibleSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->tapButtonWithTitle("分享至莱帕班级圈"));
  rt::RunLoop::main().drain();
  auto composer = std::dynamic_pointer_cast<ClassCircleComposerInputs>(topScreen());
  ASSERT_NE(composer, nullptr);
  // The title and the 88 are filled into the sentence; the score is the member's row, not the
  // competition's highest.
  EXPECT_EQ(composer->text, "#安全知识竞赛#我考试得了88分，继续加油！大家快来超越我吧！ 快来参加>>");
  EXPECT_TRUE(composer->hiddenBtnSelect);

  // The composer stands under a bar of its own: its send button inside the
  // bar's band below the status bar, its text below the bar.
  auto composerScreen = topScreen();
  ASSERT_FALSE(composerScreen->navigationController()->isNavigationBarHidden());
  auto sendItem = composerScreen->navigationItem()->rightBarButtonItem();
  ASSERT_NE(sendItem, nullptr);
  const auto& send = sendItem->customView();
  ASSERT_NE(send, nullptr);
  ASSERT_NE(send->window(), nullptr);
  // Converting to a null view gives window coordinates, the same ones the status bar and the
  // navigation bar are measured in.
  const ui::Rect sendOnWindow = send->convertRectToView(send->bounds(), nullptr);
  EXPECT_GE(sendOnWindow.origin.y, 20);
  // The status bar takes the first 20 points and the bar the next 44, so the button has to lie
  // between 20 and 64.
  EXPECT_LE(sendOnWindow.origin.y + sendOnWindow.size.height, 64);
}

// The school's competitions with their statistics; a row opens its detail.
TEST_F(CompetitionScreensTest, TheQueryListsTheSchoolsCompetitions) {
  // The query screen gets no inputs; the school comes from the stored settings.
  auto query =
      std::dynamic_pointer_cast<SVCompetitionQueryViewController>(ui::makeScreen(CompetitionQueryInputs::kScreen));
  ASSERT_NE(query, nullptr);
  show(query);
  ASSERT_TRUE(pumpUntil([&] { return !query->competitions().empty(); }));
  // Reading the first log entry is sound only after the wait above, since the competitions came
  // with that request. The parameter is written schoolid here and schoolId in the hall's list.
  EXPECT_EQ(queryOf(server->log().entriesFor("/v2/comp/competitions_school")[0], "schoolid"), "301");
  // The four leading spaces belong to the label's text and indent the name.
  EXPECT_EQ(query->schoolLabel()->text(), "    实验小学");
  EXPECT_TRUE(query->emptyImageView()->isHidden());
  // Each competition is a section with one row, so the third competition is section 2, row 0.
  auto cell = std::dynamic_pointer_cast<SVCompetitionQueryCell>(
      query->cellForRowAtIndexPath(*query->tableView(), rowOf(2, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->labelOfYesterdayJoin()->text(), "12人");
  EXPECT_EQ(cell->labelOfAmount()->text(), "128人");

  // The delegate method is called directly, so the row does not have to be visible or touched.
  query->didSelectRowAtIndexPath(*query->tableView(), rowOf(2, 0));
  auto detail = std::dynamic_pointer_cast<SVCompetitionDetailViewController>(topScreen());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->competitionID, kCity);
  // The detail page gets the competition's record as well as its id, and both must name the same
  // competition.
  ASSERT_NE(detail->item, nullptr);
  EXPECT_EQ(detail->item->compIdValue(), kCity);
}

// Switching classes shows a class's cached ranking at once, then the fresh
// one; a late reply of another class is filed under that class, not shown.
TEST_F(CompetitionScreensTest, TheRankingKeepsEachClassesLastRows) {
  const std::string me = UserSession::currentUserId().value_or("0");
  SVModelSchools::registerClasses();
  // The ranking view takes its classes from this stored list, kept under the member's id. It has
  // to be stored before the view is created.
  SVStoreZoneData().storeDataWithArray(
      std::vector<std::shared_ptr<SVModelSchool>>{SVModelSchool::createWithDictionary(
          {{"schoolId", 301},
           {"classList", rt::Json::array({{{"classId", 801}, {"className", "一班"}}, {{"classId", 802}, {"className", "二班"}}})}})},
      SVStoreZoneData::kSchoolInfo, me);
  routes->putRank(kSafety, 801, {{"userId", 1}, {"userName", "甲"}, {"highScore", 90}, {"time", 1000}});
  routes->putRank(kSafety, 802, {{"userId", 2}, {"userName", "乙"}, {"highScore", 80}, {"time", 1000}});
  // Added after the 80 but expected first, since the ranking runs from the highest score down.
  routes->putRank(kSafety, 802, {{"userId", 3}, {"userName", "丙"}, {"highScore", 85}, {"time", 1000}});
  auto rank = SVCompetitionRankView::create(ui::RectMake(0, 0, 320, 300), kSafety);
  ASSERT_EQ(rank->classes().size(), 2u);
  // No class is chosen at the start; the view waits for a choice although it knows two classes.
  EXPECT_EQ(rank->classButton()->currentTitle(), SVCompetitionRankView::kNoClass);
  ASSERT_NE(rank->arrow(), nullptr);

  // Reads the rows at the moment of the call; a row without a name appears as "?" instead of
  // stopping the test.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& row : rank->shownRows()) out.push_back(row->userName.value_or("?"));
    return out;
  };
  rank->detailSchoolWithIndex(0);
  EXPECT_EQ(rank->classButton()->currentTitle(), "一班");
  ASSERT_TRUE(pumpUntil([&] { return rank->shownRows().size() == 1; }));
  const auto asked = server->log().entriesFor("/v2/comp/compranks");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(queryOf(asked.back(), "classId"), "801");
  EXPECT_EQ(queryOf(asked.back(), "schoolId"), "301");

  rank->detailSchoolWithIndex(1);
  // The first class's row must not linger under the second class's title while the reply is on its
  // way.
  EXPECT_TRUE(rank->shownRows().empty()) << "nothing cached for the second class yet";
  ASSERT_TRUE(pumpUntil([&] { return rank->shownRows().size() == 2; }));
  EXPECT_EQ(names(), (std::vector<std::string>{"丙", "乙"}));

  rank->detailSchoolWithIndex(0);
  // Nothing has been pumped since the switch, so these rows can only come from what was kept. The
  // switch also sends a request of its own.
  EXPECT_EQ(names(), std::vector<std::string>{"甲"}) << "the cached rows, before the reply";
  // A reply naming the other class while the first is shown.
  rank->finishRequestDatas(nullptr, {{"classID", "802"}}, RequestResult::dictionary({{"data", rt::Json::array()}}));
  // The class named in the request's own data decides where a reply is filed. This one says 802
  // while 801 is showing, so the rows on screen stay.
  EXPECT_EQ(names(), std::vector<std::string>{"甲"});
  rank->detailSchoolWithIndex(1);
  EXPECT_TRUE(rank->shownRows().empty()) << "the empty reply replaced the second class's rows";
  // The fresh reply fills the class again with its two rows, whatever a late reply of the first
  // class does meanwhile.
  ASSERT_TRUE(pumpUntil([&] { return rank->shownRows().size() == 2; }));
  // Requests from the quick switches may still be running; waiting for them keeps a reply from
  // arriving after the view is gone.
  ASSERT_TRUE(pumpUntil([&] { return net::HttpRequest::inFlightCount() == 0; }));
}

// A reused ranking row loses the medal of its earlier rank; times read as
// seconds, minutes and hours.
TEST_F(CompetitionScreensTest, RankRowsShowMedalsAndTimes) {
  // One cell serves for the three rows, as it would when the table reuses it.
  auto cell = ui::TableViewCell::make<SVCompetitionRankCell>(ui::TableViewCellStyle::Default,
                                                             SVCompetitionRankCell::kReuseIdentifier);
  // The order matters: rank 1 sits between 4 and 5, so its medal has to appear and then go again.
  // 3661000 ms is 3661 s, that is one hour, one minute and one second.
  const struct {
    int rank;
    int time;
    const char* rankText;
    bool medal;
    const char* timeText;
  } rows[] = {{4, 59000, "4", false, "59秒"}, {1, 61000, "", true, "1分1秒"}, {5, 3661000, "5", false, "1时1分1秒"}};
  for (const auto& r : rows) {
    auto item = std::make_shared<SVCompetitionUserRank>();
    item->rank = r.rank;
    item->time = r.time;
    cell->setRankItem(item);
    EXPECT_EQ(cell->rankLabel()->text(), r.rankText) << r.rank;
    // Looks for the medal as a tagged view inside the label. With a medal the rank's text is
    // empty, so the number does not show through.
    EXPECT_EQ(cell->rankLabel()->viewWithTag(SVCompetitionRankCell::kMedalTag) != nullptr, r.medal) << r.rank;
    EXPECT_EQ(cell->timeLabel()->text(), r.timeText) << r.rank;
  }
}

}  // namespace
