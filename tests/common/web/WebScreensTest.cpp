/*
 * Runs the browser page and the notice page inside a navigation stack and checks what they ask
 * their web views to load, what they refuse and what they pass on. A link clicked in a page goes
 * through the screen's own decision, which loads it, refuses it or, for a competition result,
 * hands it to a service. Recording services are installed before the screen is used, so the tests
 * can read what reached them. Loads and screen changes settle on the main run loop, which is
 * drained between an action and its checks.
 */
#include <gtest/gtest.h>

#include "common/navigation/GraffitiScreenInputs.h"
#include "common/web/CompetitionService.h"
#include "common/web/DrawingShareService.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "common/web/SVWorkNoticWebViewController.h"
#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "drawing/screens/SVGraffitiViewController.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/device/Application.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "request/graph/SVRequestHelper.h"
#include "tests/support/ScreenTest.h"

namespace {

// Records both effects of a finished attempt, the attempt used up and the result shown, so a test
// can count them separately.
class Competitions : public CompetitionService {
 public:
  void consumeAChangeOfCompetition(std::int64_t compId) override { consumed.push_back(compId); }
  void showCompetitionResult(const rt::Json& result, std::int64_t compId,
                             const std::weak_ptr<SVCompetitionResultViewDelegate>& delegate) override {
    results.push_back(result);
    shownFor.push_back(compId);
    panelDelegate = delegate;
  }
  std::vector<std::int64_t> consumed;
  std::vector<rt::Json> results;
  std::vector<std::int64_t> shownFor;
  // Held weakly, so the recorder does not keep a page alive after it has left the stack. A test
  // has to lock it before calling it.
  std::weak_ptr<SVCompetitionResultViewDelegate> panelDelegate;
};

// The chat's sending is a stand-in service.
class DrawingSends : public DrawingShareService {
 public:
  struct Sent {
    std::vector<std::string> receivers;
    Drawing drawing;
    int kind;
  };
  void sendToMoreUserForfriend(const std::vector<std::string>& receivers, const Drawing& drawing,
                               int kind) override {
    sent.push_back({receivers, drawing, kind});
  }
  std::vector<Sent> sent;
};

class WebScreensTest : public screen_test::ScreenTest {
 protected:
  // With contentType 0 the page is an ordinary one; the competition tests pass 1.
  std::shared_ptr<SVHomeworkShowViewController> browser(const std::string& url, std::int32_t contentType = 0) {
    auto screen = ui::ViewController::make<SVHomeworkShowViewController>();
    screen->urlString = url;
    screen->topViewTitle = "作业";
    screen->contentType = contentType;
    // The same id as compId in the JSON results below; the expected values of 77 depend on it.
    screen->competitionId = 77;
    return show(screen);
  }
  // Returns false when the left item or its button is absent, so a caller's assertion fails
  // instead of a null being followed. The tap's effect is drained before the return, so the caller
  // sees either the popped screen or the alert.
  static bool tapBack(ui::ViewController& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    if (!button) return false;
    const bool tapped = button->tap();
    rt::RunLoop::main().drain();
    return tapped;
  }
};

TEST_F(WebScreensTest, TheBrowserFixesAddressesAndShowsTheLoad) {
  struct Case {
    std::string given;
    bool notEncode;
    std::string loaded;
    // What urlString holds after the load, which can differ from the address that was loaded.
    std::string kept;
  };
  const std::vector<Case> cases{
      {"www.example.com/a b", false, "http://www.example.com/a%20b", "www.example.com/a b"},
      {"HTTP://Example.com/中", false, "HTTP://Example.com/%E4%B8%AD", "HTTP://Example.com/%E4%B8%AD"},
      {"http://h/oauth/jump?x=a b", false, "http://h/oauth/jump?x=a b", "http://h/oauth/jump?x=a b"},
      {"https://h/a b", true, "https://h/a b", "https://h/a b"},
  };
  for (const auto& c : cases) {
    auto screen = ui::ViewController::make<SVHomeworkShowViewController>();
    screen->urlString = c.given;
    screen->notEncodeUrl = c.notEncode;
    show(screen);
    ASSERT_FALSE(screen->webView()->loads().empty()) << c.given;
    EXPECT_EQ(screen->webView()->loads().front().request.url, c.loaded) << c.given;
    EXPECT_EQ(screen->urlString, c.kept) << c.given;
    // The web view starts 64 points down and gives up the same 64 in height, so its lower edge
    // meets the bottom of the screen's view.
    EXPECT_EQ(screen->webView()->frame(), (ui::Rect{0, 64, 320, screen->view()->bounds().size.height - 64}));
    // Each case leaves the stack before the next is shown, so the cases don't pile up.
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }

  auto screen = browser("http://pages/start.html");
  EXPECT_EQ(screen->navigationItem()->title(), "作业");
  EXPECT_TRUE(screen->activityIndicator()->isHidden());  // the load finished on the main queue
  // The click starts a load that ends only when the run loop is drained, which leaves a moment to
  // see the indicator shown.
  screen->webView()->clickLink("http://pages/next.html");
  EXPECT_FALSE(screen->activityIndicator()->isHidden());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(screen->activityIndicator()->isHidden());
  EXPECT_EQ(screen->urlText(), "http://pages/next.html");

  // "使用safari" opens the page shown in the system browser.
  auto safari = screen->navigationItem()->rightBarButtonItem();
  ASSERT_NE(safari, nullptr);
  EXPECT_EQ(safari->title(), "使用safari");
  safari->action()(*safari);
  EXPECT_EQ(device::Application::shared().openedURLs(), std::vector<std::string>{"http://pages/next.html"});
}

// Addresses from data open only as web addresses: a file or script address
// is handed over as it is, never made an http one, and is not loaded (the
// indicator hides as for any failed load); the system browser gets none.
TEST_F(WebScreensTest, TheBrowserOpensOnlyWebAddresses) {
  struct Case {
    std::string given;
    std::string asked;
    bool opens;
  };
  const Case cases[] = {
      {"file:///etc/passwd", "file:///etc/passwd", false},
      {"FILE:///etc/passwd", "FILE:///etc/passwd", false},
      {"javascript:alert(document.cookie)", "javascript:alert(document.cookie)", false},
      {"ftp://example.com/f", "ftp://example.com/f", false},
      {"https://example.com/page", "https://example.com/page", true},
      {"localhost:8080/a", "http://localhost:8080/a", true},  // a host and port, no scheme
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    auto screen = browser(c.given);
    ASSERT_EQ(screen->webView()->loads().size(), 1u);
    EXPECT_EQ(screen->webView()->loads()[0].request.url, c.asked);
    EXPECT_EQ(screen->webView()->loads()[0].accepted, c.opens);
    // A refused load leaves the web view without a current request, hence the empty address.
    EXPECT_EQ(screen->webView()->request().url, c.opens ? c.asked : "");
    EXPECT_TRUE(screen->activityIndicator()->isHidden());
    // Pressed for refused addresses too. The list checked after the loop must then hold just the
    // two web addresses, in the order of the cases.
    screen->clickRightButton();
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  EXPECT_EQ(device::Application::shared().openedURLs(),
            (std::vector<std::string>{"https://example.com/page", "http://localhost:8080/a"}));

  // A page's link to a file goes nowhere; a web link opens.
  auto screen = browser("https://example.com/page");
  screen->webView()->clickLink("file:///etc/passwd");
  rt::RunLoop::main().drain();
  // The refused click is still recorded as a load, so the last entry belongs to it, while the
  // current request stays with the page before.
  EXPECT_FALSE(screen->webView()->loads().back().accepted);
  EXPECT_EQ(screen->webView()->request().url, "https://example.com/page");
  EXPECT_TRUE(screen->activityIndicator()->isHidden());
  screen->webView()->clickLink("https://example.com/next");
  rt::RunLoop::main().drain();
  EXPECT_TRUE(screen->webView()->loads().back().accepted);
  EXPECT_EQ(screen->urlText(), "https://example.com/next");
}

TEST_F(WebScreensTest, OnlyARunningCompetitionPageEndsAnAttempt) {
  auto competitions = std::make_shared<Competitions>();
  CompetitionService::install(competitions);
  const std::string result = R"({"compId":77,"myScore":90,"currScore":80,"isUp":1})";
  // The result travels as JSON behind the scheme. Its quotes, braces and commas are
  // percent-escaped so that they pass through the link as one piece.
  const std::string link = std::string("selvar_jingsai://") + rt::percentEscape(result, rt::kUrlQueryValueCharacters);

  // An ordinary page cannot spend an attempt.
  auto page = browser("http://pages/news.html");
  // The same link that ends an attempt further down. Here contentType is 0, so it neither counts
  // nor navigates.
  page->webView()->clickLink(link);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(competitions->consumed.empty());
  EXPECT_FALSE(page->competitionCompelete());
  EXPECT_EQ(page->webView()->request().url, "http://pages/news.html");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  auto quiz = browser("http://pages/quiz.html", 1);
  // Leaving a running competition asks first; "取消" stays.
  ASSERT_TRUE(tapBack(*quiz));
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "是否退出竞赛");
  // Index 0 is the cancel button, so the page must still be on top afterwards.
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), quiz);

  quiz->webView()->clickLink(link);
  // Both clicks come before the drain, so the page has to remember the end by itself for the
  // service to be called once.
  quiz->webView()->clickLink(link);  // a second end is not counted again
  rt::RunLoop::main().drain();
  EXPECT_EQ(competitions->consumed, std::vector<std::int64_t>{77});
  ASSERT_EQ(competitions->results.size(), 1u);
  EXPECT_EQ(competitions->results[0]["myScore"], 90);
  EXPECT_TRUE(quiz->competitionCompelete());
  EXPECT_EQ(quiz->webView()->request().url, "http://pages/quiz.html");  // refused, no navigation

  // Finished: leaving asks nothing.
  ASSERT_TRUE(tapBack(*quiz));
  // No alert and a different top screen together show that the page was left at once.
  rt::RunLoop::main().drain();
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_NE(navigation->topViewController(), quiz);
}

// The page's result is read with the bounds of every JSON read: a result
// nested past them ends the attempt with an empty result, not a deep tree.
TEST_F(WebScreensTest, ACompetitionResultNestedPastTheBoundsIsReadAsEmpty) {
  auto competitions = std::make_shared<Competitions>();
  CompetitionService::install(competitions);
  std::string result;
  // Builds 1000 nested objects around the number 1 with as many closing braces. The text is
  // well-formed, so only its depth can keep it from being read.
  for (int i = 0; i < 1000; ++i) result += R"({"a":)";
  result += "1" + std::string(1000, '}');
  auto quiz = browser("http://pages/quiz.html", 1);
  quiz->webView()->clickLink(std::string("selvar_jingsai://") + rt::percentEscape(result, rt::kUrlQueryValueCharacters));
  rt::RunLoop::main().drain();
  ASSERT_EQ(competitions->results.size(), 1u);
  // The service gets an empty object rather than null, and the attempt still counts as finished.
  EXPECT_EQ(competitions->results[0], rt::Json::object());
  EXPECT_TRUE(quiz->competitionCompelete());
}

// Walks the whole chain: the result link ends the attempt, the panel's button brings up the bar,
// the bar's button opens the drawing board, the board hands its file back to the page, the page
// opens the receivers' picker, and the picker's answer reaches the sending service. Each stage is
// reached from the one before, so a failed ASSERT stops the walk early.
TEST_F(WebScreensTest, AFinishedCompetitionSendsADrawingOfThePageToChosenReceivers) {
  auto competitions = std::make_shared<Competitions>();
  CompetitionService::install(competitions);
  auto sends = std::make_shared<DrawingSends>();
  DrawingShareService::install(sends);
  installDrawingBoard();
  installDrawingScreens();
  registerContactsScreens();  // the real receivers' picker

  auto quiz = browser("http://pages/quiz.html", 1);
  quiz->webView()->clickLink(std::string("selvar_jingsai://") +
                             rt::percentEscape(R"({"compId":77,"currScore":60})", rt::kUrlQueryValueCharacters));
  rt::RunLoop::main().drain();
  ASSERT_EQ(competitions->shownFor, std::vector<std::int64_t>{77});
  auto panel = competitions->panelDelegate.lock();
  // The page itself is the panel's delegate, so calling the panel's method below stands for a
  // press on the panel.
  ASSERT_EQ(panel, std::dynamic_pointer_cast<SVCompetitionResultViewDelegate>(quiz));
  EXPECT_EQ(quiz->bottomBar(), nullptr) << "no bar before the panel's button";

  panel->competitionResulteView(0);
  const auto& scripts = quiz->webView()->evaluatedScripts();
  // The button also makes the page show its own result, by a script run in the web view.
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "showResult()"), scripts.end());
  ASSERT_NE(quiz->bottomBar(), nullptr);
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // A bar 44 points high along the bottom edge of the screen. The button is 30 high, which leaves
  // 7 above and below it.
  EXPECT_EQ(quiz->bottomBar()->frame(), ui::RectMake(0, screen.height - 44, screen.width, 44));
  auto share = std::dynamic_pointer_cast<ui::Button>(quiz->bottomBar()->subviews().at(0));
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->currentTitle(), "错题泰思科");
  EXPECT_EQ(share->frame(), ui::RectMake(100, 7, 121, 30));

  struct Case {
    bool recording;
    std::vector<std::string> receivers;
    int kind;
  };
  // Three passes on one page: a recording for two receivers, a still picture for one, and a
  // picture with nobody chosen. The page must be ready to start over after each.
  for (const Case& c : {Case{true, {"11", "12"}, 2}, Case{false, {"13"}, 0}, Case{false, {}, 0}}) {
    // Sends add up over the passes. The last starts with two recorded and must end with two, so
    // the count is compared with its value before the tap.
    const std::size_t before = sends->sent.size();
    touch->tapView(share);
    rt::RunLoop::main().drain();
    auto board = std::dynamic_pointer_cast<SVGraffitiViewController>(navigation->topViewController());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->type, 0);
    EXPECT_NE(board->previewImage, nullptr) << "a snapshot of the page";
    auto drawer = board->delegate.lock();
    // The board holds its delegate weakly, so it has to be locked, and the page behind it must
    // still be alive.
    ASSERT_NE(drawer, nullptr);
    if (c.recording) {
      // The overload with a length is for a recording and the one without is for a picture. The
      // choice decides the drawing's type, 3 or 1.
      drawer->toSendGraffiti(*board, 65400, "/tmp/drawing.pkg");
    } else {
      drawer->toSendGraffiti(*board, "/tmp/drawing.png");
    }
    rt::RunLoop::main().drain();
    auto picker = std::dynamic_pointer_cast<SVURContactViewController>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->type, 6);
    ASSERT_TRUE(picker->resendBlock);
    // Stands for the user's choice in the picker. The kind is passed through unchanged, and the
    // checks below expect the same number at the service.
    picker->resendBlock(c.kind, c.receivers);
    rt::RunLoop::main().drain();
    EXPECT_EQ(navigation->topViewController(), quiz) << "back to the page";
    if (c.receivers.empty()) {
      EXPECT_EQ(sends->sent.size(), before) << "no receivers: nothing sent";
      // Going on would check the last recorded send, which belongs to the pass before.
      continue;
    }
    ASSERT_EQ(sends->sent.size(), before + 1);
    const auto& sent = sends->sent.back();
    EXPECT_EQ(sent.receivers, c.receivers);
    EXPECT_EQ(sent.kind, c.kind);
    EXPECT_EQ(sent.drawing.type, c.recording ? 3 : 1);
    EXPECT_EQ(sent.drawing.filePath, c.recording ? "/tmp/drawing.pkg" : "/tmp/drawing.png");
    if (c.recording) {
      // 65400 goes in and 65 comes out, so the board reports milliseconds and the message carries
      // seconds.
      EXPECT_EQ(sent.drawing.videoDuration, 65) << "whole seconds";
    }
    EXPECT_EQ(quiz->type, c.recording ? 3 : 1);
  }
}

TEST_F(WebScreensTest, TheNoticePageOpensSignedInThroughTheJumpAddress) {
  // The jump address contains the session's token, so the session is installed before a page is
  // made.
  SVRequestHelper::installGraphSession();
  // Up to six characters a title stays whole; from seven on it is cut to six and three dots are
  // added. The count is in characters, not bytes: each of these takes three bytes in UTF-8.
  EXPECT_EQ(SVWorkNoticWebViewController::barTitleFor("六个字的标题"), "六个字的标题");
  EXPECT_EQ(SVWorkNoticWebViewController::barTitleFor("七个字的长标题"), "七个字的长标...");

  auto notice = ui::ViewController::make<SVWorkNoticWebViewController>();
  notice->setUrl("http://school/notice?id=5&kind=a b");
  notice->setNoticeTitle("七个字的长标题");
  show(notice);
  EXPECT_EQ(notice->navigationItem()->title(), "七个字的长标...");
  ASSERT_EQ(notice->webView()->loads().size(), 1u);
  const std::string loaded = notice->webView()->loads()[0].request.url;
  EXPECT_EQ(loaded, SVCommonServe::getLoginJumpUrlStringWithUrl("http://school/notice?id=5&kind=a b").value());
  // The token's parameters come first and the notice's address follows as callback.
  EXPECT_NE(loaded.find("oauth/jump?" + SVRequestHelper::getTokenETCString() + "&callback="), std::string::npos);
  // The notice's own ? = and & are escaped. A plain & would end the callback value there, and kind
  // would be read as a parameter of the jump.
  EXPECT_NE(loaded.find("callback=http%3A%2F%2Fschool%2Fnotice%3Fid%3D5%26kind%3Da%20b"), std::string::npos)
      << loaded;
  EXPECT_TRUE(notice->action()->isHidden());  // finished
  // A static flag, so it is asked of the class, not of this page.
  EXPECT_FALSE(SVWorkNoticWebViewController::networkActivityIndicatorVisible());
  ASSERT_TRUE(tapBack(*notice));
  EXPECT_NE(navigation->topViewController(), notice);
}

// The notice's address from data goes through the login jump only when it
// is a web address; the page's own links to files go nowhere.
TEST_F(WebScreensTest, TheNoticePageOpensOnlyAWebAddress) {
  SVRequestHelper::installGraphSession();
  auto file = ui::ViewController::make<SVWorkNoticWebViewController>();
  file->setUrl("file:///etc/passwd");
  show(file);
  // Nothing is handed to the web view here, unlike the browser page, which passes such an address
  // on and has it refused.
  EXPECT_TRUE(file->webView()->loads().empty());
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  auto notice = ui::ViewController::make<SVWorkNoticWebViewController>();
  notice->setUrl("https://school/notice?id=5");
  show(notice);
  ASSERT_EQ(notice->webView()->loads().size(), 1u);
  EXPECT_TRUE(notice->webView()->loads()[0].accepted);
  const std::string jump = SVCommonServe::getLoginJumpUrlStringWithUrl("https://school/notice?id=5").value();
  EXPECT_EQ(notice->webView()->request().url, jump);
  notice->webView()->clickLink("file:///etc/passwd");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(notice->webView()->loads().back().accepted);
  EXPECT_EQ(notice->webView()->request().url, jump);
  notice->webView()->clickLink("https://school/notice?id=6");
  rt::RunLoop::main().drain();
  // A link inside the page opens as it is, without the login jump.
  EXPECT_EQ(notice->webView()->request().url, "https://school/notice?id=6");
}

}  // namespace
