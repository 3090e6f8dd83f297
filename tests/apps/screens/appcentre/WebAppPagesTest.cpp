#include <gtest/gtest.h>

#include <string>

#include "apps/appcentre/WebAppHosts.h"
#include "apps/screens/appcentre/SVAssignHomeWork.h"
#include "apps/screens/appcentre/SVMDTavrinViewController.h"
#include "apps/screens/appcentre/SVOpenAppViewController.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/text/PercentEscape.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/SchoolSiteHomework.h"

namespace {

class WebAppPagesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WebAppHosts::configure({"http://school.test", "http://jump.test", "http://portal.test"});
    userId = std::to_string(pupil.userId);
  }
  void TearDown() override {
    WebAppHosts::reset();
    ScreenTest::TearDown();
  }
  std::string userId;
};

// The stored address goes out byte for byte: its own query kept, nothing
// escaped, no token added.
TEST_F(WebAppPagesTest, AWebAppLoadsItsAddressAsStored) {
  auto page = ui::ViewController::make<SVOpenAppViewController>();
  page->url = "http://apps.test/run?x=1&name=%E5%A5%BD#top";
  page->appName = "口算练习";
  show(page);
  ASSERT_FALSE(page->webView()->loads().empty());
  EXPECT_EQ(page->webView()->loads().front().request.url, "http://apps.test/run?x=1&name=%E5%A5%BD#top");
  EXPECT_EQ(page->title(), "口算练习");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->activity()->isAnimating());
}

// A desk app's stored address is data: only a web address loads; a file
// address fails as any address that cannot load (the indicator stops).
TEST_F(WebAppPagesTest, AWebAppOpensOnlyAWebAddress) {
  struct Case {
    std::string url;
    bool opens;
  };
  for (const Case& c : {Case{"file:///etc/passwd", false}, Case{"https://apps.test/run", true}}) {
    SCOPED_TRACE(c.url);
    auto page = ui::ViewController::make<SVOpenAppViewController>();
    page->url = c.url;
    page->appName = "口算练习";
    show(page);
    ASSERT_EQ(page->webView()->loads().size(), 1u);
    EXPECT_EQ(page->webView()->loads()[0].accepted, c.opens);
    EXPECT_EQ(page->webView()->request().url, c.opens ? c.url : std::string());
    EXPECT_FALSE(page->activity()->isAnimating());
    page->webView()->clickLink("file:///etc/passwd");
    rt::RunLoop::main().drain();
    EXPECT_FALSE(page->webView()->loads().back().accepted);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The school site's address comes from configuration: a file address is not
// loaded, an https one is.
TEST_F(WebAppPagesTest, TheHomeworkPageOpensOnlyAWebSite) {
  struct Case {
    std::string site;
    bool opens;
  };
  for (const Case& c : {Case{"file:///etc", false}, Case{"https://school.test", true}}) {
    SCOPED_TRACE(c.site);
    WebAppHosts::configure({c.site, "http://jump.test", "http://portal.test"});
    auto page = show(ui::ViewController::make<SVAssignHomeWork>());
    ASSERT_EQ(page->webView()->loads().size(), 1u);
    EXPECT_TRUE(page->urlStr().starts_with(c.site + "/Mobile/AddWork?")) << page->urlStr();
    EXPECT_EQ(page->webView()->loads()[0].accepted, c.opens);
    EXPECT_EQ(page->webView()->request().url, c.opens ? page->urlStr() : std::string());
    page->webView()->clickLink("file:///etc/passwd");
    rt::RunLoop::main().drain();
    EXPECT_FALSE(page->webView()->loads().back().accepted);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(WebAppPagesTest, TheHomeworkPageNamesTheUserAndSchool) {
  struct Case {
    rt::Json settings;
    std::string school;
  };
  const Case cases[] = {
      {{{"svSchoolId", 42}}, "42"},
      {rt::Json::object(), ""},  // no school: an empty value, never a placeholder word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.school);
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(c.settings);
    auto page = show(ui::ViewController::make<SVAssignHomeWork>());
    const std::string expected =
        "http://school.test/Mobile/AddWork?userId=" + userId + "&schoolId=" + c.school + "&client_id=10018";
    EXPECT_EQ(page->urlStr(), expected);
    EXPECT_EQ(page->webView()->request().url, expected);
    EXPECT_TRUE(page->action()->isAnimating() || page->action()->isHidden());
    rt::RunLoop::main().drain();
    EXPECT_TRUE(page->action()->isHidden());
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The address the page builds reaches the school site as the signed-in user
// of the chosen school: the stand-in's site gives a teacher the form and
// anyone else the word that only teachers assign.
TEST_F(WebAppPagesTest, TheSchoolSiteGivesATeacherTheFormAndOthersItsRefusal) {
  (void)backend::SchoolSiteHomework::install(*server);
  WebAppHosts::configure({server->endpoints().webBaseURL(), "http://jump.test", "http://portal.test"});
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "301"}});
  struct Case {
    int role;
    int status;
    const char* shows;
  };
  for (const Case& c : {Case{2, 200, "<form method='post' action='/Mobile/AddWork'>"},
                        Case{4, 403, "布置作业只对老师开放"}, Case{1, 403, "布置作业只对老师开放"}}) {
    SCOPED_TRACE(c.role);
    ASSERT_TRUE(server->data().setSchools(
        pupil.userId, rt::Json::array({{{"schoolId", "301"},
                                        {"schoolName", "实验小学"},
                                        {"classList", rt::Json::array({{{"classId", "8101"},
                                                                        {"className", "三年级二班"},
                                                                        {"userRole", c.role}}})}}})));
    auto page = show(ui::ViewController::make<SVAssignHomeWork>());
    auto fetch = net::HttpRequest::requestWithURL(page->urlStr());
    fetch->startAsynchronous();
    ASSERT_TRUE(pumpUntil([&] { return fetch->isFinished(); }));
    EXPECT_EQ(fetch->responseStatusCode(), c.status);
    const std::string body(fetch->responseData().begin(), fetch->responseData().end());
    EXPECT_NE(body.find(c.shows), std::string::npos) << body;
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The portal opens through the login jump; its callback travels as one
// escaped value, and only the exact upload address is held back.
TEST_F(WebAppPagesTest, ThePortalJumpsInAndHoldsBackOnlyTheUploadAddress) {
  // The login jump on the client's own graph host, which gets the token.
  const std::string jumpBase = server->endpoints().graphBaseURL();
  WebAppHosts::configure({"http://school.test", jumpBase, "http://portal.test"});
  auto page = show(ui::ViewController::make<SVMDTavrinViewController>());
  const std::string address = page->webView()->request().url;
  ASSERT_TRUE(address.starts_with(jumpBase + "/oauth/jump?")) << address;
  EXPECT_NE(address.find("access_token="), std::string::npos) << address;
  const auto callbackAt = address.find("&callback=");
  ASSERT_NE(callbackAt, std::string::npos);
  const std::string escaped = address.substr(callbackAt + 10);
  EXPECT_EQ(escaped.find_first_of("?=&:/"), std::string::npos);
  EXPECT_EQ(rt::percentUnescape(escaped), "http://portal.test/mobile?userId=" + userId);
  EXPECT_EQ(page->title(), "青禾园");
  // The jump takes that query (it carries no "clientip") and sends the page
  // on to the portal.
  auto jump = net::HttpRequest::requestWithURL(address);
  jump->setShouldRedirect(false);
  jump->startAsynchronous();
  ASSERT_TRUE(pumpUntil([&] { return jump->isFinished(); }));
  EXPECT_EQ(jump->responseStatusCode(), 302) << std::string(jump->responseData().begin(), jump->responseData().end());

  struct Case {
    const char* url;
    bool refused;
  };
  const Case cases[] = {
      {"http://portal.test/upload/ios", true},
      {"http://portal.test/upload/ios?x=1", false},
      {"http://portal.test/upload/ios/", false},
      {"http://portal.test/mobile/list", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    page->webView()->clickLink(c.url);
    rt::RunLoop::main().drain();
    ASSERT_FALSE(page->webView()->loads().empty());
    EXPECT_EQ(page->webView()->loads().back().accepted, !c.refused);
  }
  // The portal's links are data: a link to a file goes nowhere.
  page->webView()->clickLink("file:///etc/passwd");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->webView()->loads().back().accepted);
  EXPECT_EQ(page->webView()->request().url, "http://portal.test/mobile/list");
  page->webView()->clickLink("https://portal.test/mobile/list");
  rt::RunLoop::main().drain();
  EXPECT_TRUE(page->webView()->loads().back().accepted);
  // The refused address presented the upload screen in a stack of its own.
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->className(), "SVNavRootController");
  ASSERT_EQ(stack->viewControllers().size(), 1u);
  EXPECT_EQ(stack->topViewController()->className(), "SVMDMovieSelectViewController");
}

// A jump host that is not the client's own gets no token, and the callback
// still opens the query.
TEST_F(WebAppPagesTest, AForeignJumpHostGetsNoTokenButAWholeQuery) {
  const std::string address = SVMDTavrinViewController::portalAddress();
  EXPECT_TRUE(address.starts_with("http://jump.test/oauth/jump?callback=")) << address;
  EXPECT_EQ(address.find(pupil.accessToken), std::string::npos);
}

}  // namespace
