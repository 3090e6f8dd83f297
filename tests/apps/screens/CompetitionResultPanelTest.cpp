/*
 * Drives the panel that closes a competition quiz, from the link a quiz page sends at its end to
 * the certificate post and the return to the page. One test runs the whole path on a window with a
 * test server; another feeds small JSON results straight into a panel and compares its texts and
 * visible parts. The last takes a certificate address apart again to prove its escaping. Durations
 * in the results are milliseconds, and a competition starts with five attempts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/screens/CompetitionResultService.h"
#include "apps/screens/competition/SVCompetitionResultView.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "request/graph/SVRequestHelper.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/WindowPicture.h"

namespace {

class CompetitionResultPanelTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installAppsServices();
    // The provider is global and may outlive the test, so it holds the window weakly and returns
    // null once the window is gone.
    SVCommonServe::installMainWindowProvider([w = std::weak_ptr<ui::Window>(window)] { return w.lock(); });
  }

  // Looks only at the window's direct subviews, where the panel is expected to be added; null
  // means that no panel is showing.
  std::shared_ptr<SVCompetitionResultView> panelOnWindow() const {
    for (const auto& view : window->subviews())
      if (auto panel = std::dynamic_pointer_cast<SVCompetitionResultView>(view)) return panel;
    return nullptr;
  }

  // Searches depth first, testing a view before its children, and returns the first button with
  // exactly this title, or null.
  static std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title) {
    for (const auto& view : root->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == title)
        return button;
      if (auto found = buttonTitled(view, title)) return found;
    }
    return nullptr;
  }

  // Builds a panel without window or quiz page. No attempt of competition 5 is spent on the way,
  // so the sentence about chances reads five.
  static std::shared_ptr<SVCompetitionResultView> panelFor(const std::string& json) {
    auto panel = ui::View::make<SVCompetitionResultView>({{0, 0}, {320, 480}});
    SVCompetitionItem item;
    item.compId = 5;
    item.name = "古诗词";
    panel->setCompetitionItem(item);
    panel->setCompetitionResult(SVCompetitionResult::fromJson(rt::Json::parse(json)));
    return panel;
  }
};

// The quiz page's end reaches the real panel: the attempt is counted, the
// panel shows it over the window, posts the certificate, and its button hands
// back to the page.
TEST_F(CompetitionResultPanelTest, AnEndedQuizShowsItsResultAndHandsBackToThePage) {
  auto quiz = ui::ViewController::make<SVHomeworkShowViewController>();
  quiz->urlString = "http://pages/quiz.html";
  quiz->contentType = 1;
  quiz->competitionId = 77;
  show(quiz);
  // currScore and time belong to this attempt, myScore and myTime to the member's earlier best,
  // and the user fields to the member shown below. 125000 ms gives 125 s, shown as 2分5秒.
  const std::string result =
      R"({"compId":77,"isUp":1,"currScore":96,"time":125000,"myScore":90,"myTime":130000,"myRank":3,)"
      R"("userName":"李华","userScore":92,"userTime":61000,"userRank":2})";
  // The JSON travels inside a link, so its quotes, braces and Chinese text have to be escaped to
  // arrive whole.
  quiz->webView()->clickLink("selvar_jingsai://" + rt::percentEscape(result, rt::kUrlQueryValueCharacters));
  rt::RunLoop::main().drain();

  auto panel = panelOnWindow();
  ASSERT_NE(panel, nullptr);
  // One of the five attempts is spent by the result itself, before the panel writes its sentence,
  // which also says 4.
  EXPECT_EQ(SVRequestHelper::getResidueCountOfCompetition(77), 4);
  EXPECT_EQ(panel->frame(), window->bounds());
  EXPECT_EQ(panel->panView()->center(), (ui::Point{window->bounds().size.width / 2, window->bounds().size.height / 2}));
  EXPECT_EQ(panel->myScoreLabel()->text(), "96");
  EXPECT_EQ(panel->myTimeLabel()->text(), "2分5秒");
  EXPECT_FALSE(panel->upView()->isHidden());
  EXPECT_FALSE(panel->downView()->isHidden());
  EXPECT_TRUE(panel->notUpView()->isHidden());
  // The marker shows because 96 beats the earlier 90.
  EXPECT_FALSE(panel->upView()->viewWithTag(SVCompetitionResultView::kMarkerTag)->isHidden());
  EXPECT_EQ(panel->upScoreLabel()->text(), "90");
  EXPECT_EQ(panel->downUserNameLabel()->text(), "李华");
  EXPECT_EQ(panel->downTimeLabel()->text(), "1分1秒");
  EXPECT_EQ(panel->myChanceLabel()->text(), "(你还有4次参赛机会，恭喜你获得竞赛成绩证书!)");
  // Drawn: the panel's white over the dimmed page at the window's centre.
  auto picture = testing_support::windowPicture(*window, "result-panel.png");
  ASSERT_NE(picture, nullptr);
  const ui::Rect pan = panel->panView()->frame();
  const ui::Rgba white{255, 255, 255, 255};
  // inkIn counts what differs from the given colour: the score's patch must have some, the blank
  // patch none, and the window's corner nearly everything, since the dimming covers it.
  EXPECT_GT(testing_support::inkIn(*picture, ui::RectMake(pan.minX() + 20, pan.minY() + 62, 60, 34), white), 50)
      << "the score";
  EXPECT_EQ(testing_support::inkIn(*picture, ui::RectMake(pan.minX() + 100, pan.minY() + 100, 20, 8), white), 0)
      << "the panel's white";
  EXPECT_GT(testing_support::inkIn(*picture, ui::RectMake(2, 2, 10, 10), white), 90) << "the dimmed page";

  // The certificate goes to the friend zone as a post with a picture address.
  const std::size_t before = server->log().size();
  ASSERT_FALSE(panel->publishButton()->isHidden());
  touch->tapView(panel->publishButton());
  ASSERT_TRUE(waitForRequests(before + 1));
  const auto posts = server->log().entriesFor("/v2/t/add_pic_url");
  ASSERT_EQ(posts.size(), 1u);
  // A missing field gives a visible word instead of an empty string, so a failed comparison tells
  // the two apart.
  const auto field = [&](const std::string& key) {
    for (const auto& [name, value] : posts[0].form)
      if (name == key) return value;
    return std::string("(missing)");
  };
  EXPECT_EQ(field("content"), "#竞赛证书#");
  EXPECT_NE(field("pic_url").find("/cert?areacode="), std::string::npos) << field("pic_url");
  // 96 is in the top grade, which starts at 95; the address carries the grade's text and not the
  // number.
  EXPECT_NE(field("pic_url").find("&score=" + rt::percentEscape("成绩非常优秀", rt::kUrlQueryValueCharacters)),
            std::string::npos)
      << field("pic_url");

  // "告诉他" only tells it is not there yet; the panel stays.
  touch->tapView(buttonTitled(panel, "告诉他"));
  ASSERT_NE(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "此功能暂未实现");
  // The alert has to be closed first, as the next tap is meant for the panel below it.
  ui::AlertView::topVisibleAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(panelOnWindow(), panel);

  // The page has no bottom bar while the result is up; going back runs showResult() in the page
  // and brings the bar.
  EXPECT_EQ(quiz->bottomBar(), nullptr);
  touch->tapView(buttonTitled(panel, "返回"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(panelOnWindow(), nullptr);
  const auto& scripts = quiz->webView()->evaluatedScripts();
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "showResult()"), scripts.end());
  EXPECT_NE(quiz->bottomBar(), nullptr);
}

TEST_F(CompetitionResultPanelTest, TheTextsFollowTheScore) {
  // The marker needs a score above the earlier one: 88 against 88 shows none, 70 against 65 does.
  // The last row sends numbers as strings, which must read the same. Publishing starts at 60,
  // together with the longer sentence.
  const struct {
    const char* json;
    const char* chance;
    bool up;
    bool marker;
    bool publish;
  } cases[] = {
      // 60 earns the lowest certificate grade, so the sentence and the post agree.
      {R"({"currScore":60,"isUp":0})", "(你还有5次参赛机会，恭喜你获得竞赛成绩证书!)", false, false, true},
      {R"({"currScore":61,"isUp":0})", "(你还有5次参赛机会，恭喜你获得竞赛成绩证书!)", false, false, true},
      {R"({"currScore":59,"isUp":0})", "(你还有5次参赛机会。)", false, false, false},
      {R"({"currScore":88,"isUp":1,"myScore":88})", "(你还有5次参赛机会，恭喜你获得竞赛成绩证书!)", true, false, true},
      {R"({"currScore":"70","isUp":"1","myScore":65})", "(你还有5次参赛机会，恭喜你获得竞赛成绩证书!)", true, true, true},
  };
  for (const auto& c : cases) {
    auto panel = panelFor(c.json);
    EXPECT_EQ(panel->myChanceLabel()->text(), c.chance) << c.json;
    EXPECT_EQ(panel->upView()->isHidden(), !c.up) << c.json;
    EXPECT_EQ(panel->notUpView()->isHidden(), c.up) << c.json;
    // The marker sits inside upView, so its state matters only when that view is shown.
    if (c.up) {
      EXPECT_EQ(panel->upView()->viewWithTag(SVCompetitionResultView::kMarkerTag)->isHidden(), !c.marker);
    }
    EXPECT_EQ(panel->publishButton()->isHidden(), !c.publish) << c.json;
  }

  // Set up with isUp but without the other member: empty name, zero score, 0秒.
  auto bare = panelFor(R"({"currScore":50,"isUp":1})");
  EXPECT_EQ(bare->downUserNameLabel()->text(), "");
  EXPECT_EQ(bare->downScoreLabel()->text(), "0");
  EXPECT_EQ(bare->downTimeLabel()->text(), "0秒");

  // Each grade is tried at its lower limit, and the limits 95, 80 and 70 also one point below.
  const std::pair<int, const char*> grades[] = {{95, "成绩非常优秀"}, {94, "成绩优秀"}, {80, "成绩优秀"}, {79, "成绩良好"},
                                               {70, "成绩良好"},     {69, "成绩合格"}, {60, "成绩合格"}};
  for (const auto& [score, grade] : grades) EXPECT_EQ(SVCompetitionResultView::certificateGrade(score), grade) << score;
  // No grade below 60 means there is nothing to publish, which is why the button is hidden at 59.
  EXPECT_EQ(SVCompetitionResultView::certificateGrade(59), std::nullopt);
}

TEST(CompetitionCertificateAddressTest, EachValueIsEscapedOnceAndReadsBackWhole) {
  // The values hold the characters that would split or cut a query if left bare (&, =, ?, #), and
  // + and %, which change their meaning when decoded.
  const std::vector<std::string> values = {"实验&小学", "李=雷", "竞赛?#1 + 2", "成绩%优秀"};
  const std::string address = SVCompetitionResultView::certificateAddress(values[0], values[1], values[2], values[3]);
  const auto query = address.find("/cert?");
  ASSERT_NE(query, std::string::npos) << address;
  std::vector<std::pair<std::string, std::string>> pairs;
  // Six is the length of "/cert?", so the rest starts at the first key.
  std::string_view rest = std::string_view(address).substr(query + 6);
  while (!rest.empty()) {
    const auto pair = rest.substr(0, rest.find('&'));
    // The last pair has no & behind it; without the limit the cut would go one past the end, which
    // remove_prefix does not allow.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    const auto equals = pair.find('=');
    ASSERT_NE(equals, std::string_view::npos) << address;
    // Unescaped exactly once: a value escaped twice would still hold sequences such as %25 and
    // fail the comparison.
    const auto value = rt::percentUnescape(pair.substr(equals + 1));
    ASSERT_TRUE(value) << address;
    pairs.emplace_back(std::string(pair.substr(0, equals)), *value);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"areacode", values[0]}, {"name", values[1]}, {"jsname", values[2]}, {"score", values[3]}};
  EXPECT_EQ(pairs, expected) << address;
}

}  // namespace
