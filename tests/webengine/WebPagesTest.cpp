// Every kind of page the client shows, on the real engine with a signed-in
// user: the in-app browser (a competition page ending its attempt), the
// script bridge, the homework notice through the login jump, and the menu
// and link pages of conversations; pages come from the back-end stand-in.

#include <memory>

#include "chat/screens/web/SVMenuViewController.h"
#include "chat/screens/web/SVMenuWebViewController.h"
#include "common/web/CompetitionService.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "common/web/SVJSWebView.h"
#include "common/web/SVWorkNoticWebViewController.h"
#include "chat/store/content/SVArticleModel.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "request/graph/SVRequestHelper.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/WindowPicture.h"
#include "tests/webengine/WebEngineSupport.h"
#include "tools/backend/http/routes/WebPageRoutes.h"

namespace {

using web_engine_test::waitFor;
using web_engine_test::waitForScript;

const ui::Rgba kWhite{255, 255, 255, 255};

class Attempts : public CompetitionService {
 public:
  void consumeAChangeOfCompetition(std::int64_t compId) override { consumed.push_back(compId); }
  void showCompetitionResult(const rt::Json& result, std::int64_t, const std::weak_ptr<SVCompetitionResultViewDelegate>&) override {
    results.push_back(result);
  }
  std::vector<std::int64_t> consumed;
  std::vector<rt::Json> results;
};

class Bridge : public JSWebViewDelegate {
 public:
  void jsDidReceiveFun(const std::string& name, const std::vector<std::string>& args) override {
    calls.emplace_back(name, args);
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

class WebPagesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(web_engine_test::installEngine());
    SVRequestHelper::installGraphSession();
  }
  std::string page(const std::string& name, const std::string& html) {
    server->putResource(std::string(backend::WebPageRoutes::kPagesPrefix) + name, html);
    return pageURL(name);
  }
  std::string pageURL(const std::string& name) const {
    return server->endpoints().webBaseURL() + backend::WebPageRoutes::kPagesPrefix + name;
  }
  // The same page under a host name that is not one of the client's.
  std::string foreignURL(const std::string& name) const {
    return "http://localhost:" + std::to_string(server->endpoints().webPort) + backend::WebPageRoutes::kPagesPrefix + name;
  }
  // Waits for a load of the view to finish at `url`.
  static bool finishedAt(ui::WebView& web, const std::string& url) {
    return waitFor([&] { return !web.isLoading() && web.request().url == url; });
  }
  // The page's text has been drawn into the window inside the view's frame.
  void expectInkIn(const ui::WebView& web, const std::string& picture) {
    // The first frames of a page may still be blank.
    ASSERT_TRUE(waitFor([&] {
      auto frame = web.pageFrame();
      int ink = 0;
      for (int y = 0; frame && y < frame->pixelHeight(); y += 4)
        for (int x = 0; x < frame->pixelWidth(); x += 4) ink += frame->pixelAt(x, y) != kWhite;
      return ink > 50;
    }));
    auto drawn = testing_support::windowPicture(*window, picture);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GT(testing_support::inkIn(*drawn, web.convertRectToView(web.bounds(), nullptr), kWhite), 200) << picture;
  }
};

TEST_F(WebPagesTest, TheBrowserCountsTheAttemptACompetitionPageEnds) {
  auto attempts = std::make_shared<Attempts>();
  CompetitionService::install(attempts);
  const std::string url = page(
      "quiz.html",
      "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='margin:0'>"
      "<h1 style='font-size:30px'>知识竞赛</h1>"
      "<button id='end' style='position:absolute;left:0;top:100px;width:300px;height:80px' onclick=\""
      "location.href='selvar_jingsai://'+encodeURIComponent(JSON.stringify({compId:77,currScore:90,myRank:3}))\">"
      "交卷</button></body></html>");
  auto browser = ui::ViewController::make<SVHomeworkShowViewController>();
  browser->urlString = url;
  browser->topViewTitle = "竞赛";
  browser->contentType = 1;
  browser->competitionId = 77;
  show(browser);
  auto web = browser->webView();
  ASSERT_TRUE(web->rendersPages());
  ASSERT_TRUE(finishedAt(*web, url));
  EXPECT_TRUE(browser->activityIndicator()->isHidden());
  expectInkIn(*web, "quiz.png");

  // The player hands in: a tap on the page's button.
  touch->tap(web->convertPointToView({150, 140}, nullptr));
  ASSERT_TRUE(waitFor([&] { return browser->competitionCompelete(); }));
  EXPECT_EQ(attempts->consumed, std::vector<std::int64_t>{77});
  ASSERT_EQ(attempts->results.size(), 1u);
  EXPECT_EQ(attempts->results[0].value("currScore", 0), 90);
  EXPECT_EQ(browser->competitionResult().value("myRank", 0), 3);
  // The scheme was caught, not loaded: the quiz page stays.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("location.href"), url);
  EXPECT_EQ(browser->urlText(), url);
}

TEST_F(WebPagesTest, ThePageCallsTheApplicationThroughTheScriptBridge) {
  const std::string url = page(
      "bridge.html",
      "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='margin:0'>"
      "<button id='share' style='position:absolute;left:0;top:0;width:300px;height:80px' "
      "onclick=\"ns.share('标题','http://x/y')\">分享</button></body></html>");
  auto bridge = std::make_shared<Bridge>();
  auto web = ui::View::make<SVJSWebView>({0, 64, 320, 416});
  web->setJsWebDelegate(bridge);
  web->hookJSFunction("ns.share", {"title", "url"});
  window->addSubview(web);
  web->loadRequest(ui::URLRequest::requestWithURL(url));
  ASSERT_TRUE(finishedAt(*web, url));
  // The functions are in the page once the bridge's script has run.
  ASSERT_TRUE(waitForScript(*web, "typeof ns.share", "function"));

  touch->tap(web->convertPointToView({150, 40}, nullptr));
  ASSERT_TRUE(waitFor([&] { return !bridge->calls.empty(); }));
  EXPECT_EQ(bridge->calls[0].first, "ns.share");
  EXPECT_EQ(bridge->calls[0].second, (std::vector<std::string>{"标题", "http://x/y"}));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("location.href"), url);
  web->removeFromSuperview();
}

TEST_F(WebPagesTest, TheNoticePageOpensSignedInThroughTheLoginJump) {
  const std::string url = pageURL("notice?id=5&kind=a b");
  auto notice = ui::ViewController::make<SVWorkNoticWebViewController>();
  notice->setUrl(url);
  notice->setNoticeTitle("作业通知");
  show(notice);
  auto web = notice->webView();
  ASSERT_TRUE(waitFor([&] { return !web->isLoading() && web->request().url.find("/pages/notice") != std::string::npos; }));
  EXPECT_TRUE(notice->action()->isHidden());
  EXPECT_FALSE(SVWorkNoticWebViewController::networkActivityIndicatorVisible());

  // The jump took the session's OAuth query and the page's address as one value.
  const auto jumps = server->log().entriesFor(backend::WebPageRoutes::kJumpPath);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].queryValue("callback"), url);
  EXPECT_TRUE(jumps[0].queryValue("access_token").has_value());
  // The page was served with its own query, and shows it.
  const auto served = server->log().entriesFor("/pages/notice");
  ASSERT_EQ(served.size(), 1u);
  EXPECT_EQ(served[0].queryValue("kind"), "a b");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementById('title').textContent"), "notice");
  expectInkIn(*web, "notice.png");
}

TEST_F(WebPagesTest, PagesOfOtherHostsGetNoSessionValues) {
  // A notice on another host: the jump signs in the client's own host only.
  auto notice = ui::ViewController::make<SVWorkNoticWebViewController>();
  notice->setUrl(foreignURL("elsewhere"));
  show(notice);
  ASSERT_TRUE(waitFor([&] { return !server->log().entriesFor("/pages/elsewhere").empty() && !notice->webView()->isLoading(); }));
  const auto elsewhere = server->log().entriesFor("/pages/elsewhere")[0];
  EXPECT_FALSE(elsewhere.header("Cookie").has_value());
  EXPECT_FALSE(elsewhere.queryValue("access_token").has_value());
  navigation->popViewControllerAnimated(false);

  // A shared link: the user's id and name go along only to the client's own hosts.
  auto linkTo = [&](const std::string& address) {
    auto article = std::make_shared<SVArticleModel>();
    article->strTitle = "文章";
    article->strContentUrl = address;
    auto link = ui::ViewController::make<SVMenuViewController>();
    link->model = article;
    show(link);
    return link;
  };
  auto own = linkTo(pageURL("article"));
  ASSERT_TRUE(waitFor([&] { return !server->log().entriesFor("/pages/article").empty(); }));
  EXPECT_TRUE(server->log().entriesFor("/pages/article")[0].queryValue("userId").has_value());
  own->popview()->removeFromSuperview();
  navigation->popViewControllerAnimated(false);
  auto other = linkTo(foreignURL("shared"));
  ASSERT_TRUE(waitFor([&] { return !server->log().entriesFor("/pages/shared").empty(); }));
  const auto shared = server->log().entriesFor("/pages/shared")[0];
  EXPECT_FALSE(shared.queryValue("userId").has_value());
  EXPECT_FALSE(shared.queryValue("userName").has_value());
  EXPECT_FALSE(shared.header("Cookie").has_value());
  ASSERT_TRUE(finishedAt(*other->webView(), foreignURL("shared")));
  EXPECT_EQ(other->icatorview()->superview(), nullptr);
  expectInkIn(*other->webView(), "link.png");
  other->popview()->removeFromSuperview();
}

TEST_F(WebPagesTest, TheMenuPageShowsTheAccountsPage) {
  const std::string url = pageURL("menu");
  auto menu = ui::ViewController::make<SVMenuWebViewController>();
  menu->pageURL = url;
  menu->pageTitle = "菜单";
  show(menu);
  ASSERT_TRUE(finishedAt(*menu->webView(), url));
  EXPECT_EQ(menu->icatorview()->superview(), nullptr);
  expectInkIn(*menu->webView(), "menu.png");
}

}  // namespace
