#include "platform/ui/web/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/scroll/ScrollView.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Like the client's pages: addresses of the script bridge are handled here
// and never loaded.
class PageDelegate : public WebViewDelegate {
 public:
  Log log;
  std::vector<std::string> bridged;
  bool webView(WebView&, const URLRequest& request, WebViewNavigationType type) override {
    log.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    if (request.url.starts_with("jshookscheme://")) {
      bridged.push_back(request.url);
      return false;
    }
    return true;
  }
  void webViewDidStartLoad(WebView& view) override { log.push_back("start " + view.request().url); }
  void webViewDidFinishLoad(WebView& view) override { log.push_back("finish " + view.request().url); }
  void webView(WebView&, const rt::Status& error) override {
    log.push_back("fail " + error.domain() + " " + std::to_string(error.code()));
  }
};

struct Page {
  std::shared_ptr<WebView> web = WebView::create(RectMake(0, 64, 320, 504));
  std::shared_ptr<PageDelegate> delegate = std::make_shared<PageDelegate>();
  Page() { web->setDelegate(delegate); }
  Log settle() {
    rt::RunLoop::main().drain();
    return std::exchange(delegate->log, {});
  }
};

TEST(WebView, AsksStartsThenFinishesOrFailsOnTheNextTurn) {
  Page p;
  URLRequest request = URLRequest::requestWithURL("http://m.example.com/portal");
  request.setValue("token-1", "X-Token");
  p.web->loadRequest(request);
  EXPECT_EQ(p.delegate->log, (Log{"should http://m.example.com/portal 5", "start http://m.example.com/portal"}));
  EXPECT_TRUE(p.web->isLoading());
  EXPECT_EQ(p.settle().back(), "finish http://m.example.com/portal");
  EXPECT_FALSE(p.web->isLoading());
  EXPECT_EQ(p.web->request().valueForHTTPHeaderField("x-token"), "token-1");

  p.web->failLoadsOfURL("http://m.example.com/down", rt::Status::Error("NSURLErrorDomain", -1009, "offline"));
  p.web->clickLink("http://m.example.com/down");
  EXPECT_EQ(p.settle(), (Log{"should http://m.example.com/down 0", "start http://m.example.com/down",
                             "fail NSURLErrorDomain -1009"}));
  EXPECT_FALSE(p.web->isLoading());
}

TEST(WebView, ARefusedLoadLeavesEverythingAsItWas) {
  Page p;
  p.web->loadHTMLString("<a href='jshookscheme://share?id=7'>share</a>", "http://m.example.com/");
  p.settle();
  p.web->clickLink("jshookscheme://share?id=7");
  EXPECT_EQ(p.settle(), (Log{"should jshookscheme://share?id=7 0"}));
  EXPECT_EQ(p.delegate->bridged, std::vector<std::string>{"jshookscheme://share?id=7"});
  EXPECT_EQ(p.web->request().url, "http://m.example.com/");
  EXPECT_FALSE(p.web->canGoBack());
  ASSERT_EQ(p.web->loads().size(), 2u);
  EXPECT_TRUE(p.web->loads()[0].accepted);
  EXPECT_EQ(p.web->loads()[0].html, "<a href='jshookscheme://share?id=7'>share</a>");
  EXPECT_FALSE(p.web->loads()[1].accepted);
}

TEST(WebView, ANewerLoadOrStopCancelsTheRunningOne) {
  Page p;
  p.web->loadRequest(URLRequest::requestWithURL("http://a/"));
  p.web->loadRequest(URLRequest::requestWithURL("http://b/"));
  EXPECT_EQ(p.settle(), (Log{"should http://a/ 5", "start http://a/", "should http://b/ 5",
                             "fail NSURLErrorDomain -999", "start http://b/", "finish http://b/"}));
  p.web->reload();
  p.web->stopLoading();
  EXPECT_EQ(p.settle(), (Log{"should http://b/ 3", "start http://b/", "fail NSURLErrorDomain -999"}));
}

TEST(WebView, GoesBackAndForwardThroughAcceptedLoads) {
  Page p;
  for (const char* url : {"http://a/", "http://b/", "http://c/"}) {
    p.web->clickLink(url);
    p.settle();
  }
  p.web->goBack();
  p.web->goBack();
  EXPECT_EQ(p.web->request().url, "http://a/");
  EXPECT_FALSE(p.web->canGoBack());
  EXPECT_TRUE(p.web->canGoForward());
  p.web->goForward();
  EXPECT_EQ(p.web->request().url, "http://b/");
  p.web->clickLink("http://d/");
  EXPECT_FALSE(p.web->canGoForward()) << "a new page drops the forward list";
  Log log = p.settle();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(Log(log.end() - 4, log.end()), (Log{"should http://d/ 0", "fail NSURLErrorDomain -999",
                                                "start http://d/", "finish http://d/"}))
      << "the running load of b is cancelled";
}

TEST(WebView, ScriptsAreAnsweredByTheInstalledHandler) {
  Page p;
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "");
  WebView::setDefaultScriptHandler([](const std::string&) { return std::string("default"); });
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "default");
  p.web->setScriptHandler([](const std::string& script) {
    return script == "document.title" ? std::string("班级主页") : std::string();
  });
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "班级主页");
  EXPECT_EQ(p.web->evaluatedScripts().size(), 3u);
  EXPECT_EQ(p.web->scrollView()->frame(), p.web->bounds());
}

}  // namespace
}  // namespace ui
