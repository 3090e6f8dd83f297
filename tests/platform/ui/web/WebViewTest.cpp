/*
 * Drives a web view through loads, history, scripts and input, and compares the exact order of
 * what its delegate hears. The first half has no engine: the view itself asks the delegate,
 * applies the address policy, reports the start at once and the outcome when the main run loop is
 * drained. The second half installs a scripted engine, so the view forwards calls to a recording
 * page, and the tests play the engine by calling the view's client interface. In both halves the
 * delegate is asked before the policy decides, and refused loads are still recorded.
 */
#include "platform/ui/web/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebEngine.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Like the client's pages: addresses of the script bridge are handled here
// and never loaded.
class PageDelegate : public WebViewDelegate {
 public:
  // One list for all callbacks, so that comparing it checks their order as well as their content.
  Log log;
  std::vector<std::string> bridged;
  // Decides whether a load may go on; the overload taking a Status reports failures instead. The
  // navigation type is logged as its number: in these tests 0 follows a clicked link, 3 a reload,
  // and 5 a load asked for by the program.
  bool webView(WebView&, const URLRequest& request, WebViewNavigationType type) override {
    log.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    if (request.url.starts_with("jshookscheme://")) {
      bridged.push_back(request.url);
      return false;
    }
    return true;
  }
  // Logs the address the view holds at this moment, so a start entry also shows that request() had
  // already changed to the new page.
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
  // Runs the queued main loop work, then hands over the log and leaves it empty, so each call
  // returns just what was logged since the previous one.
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
  // Read before the loop is drained: the question and the start come within loadRequest itself,
  // while the finish has to wait for the loop.
  EXPECT_EQ(p.delegate->log, (Log{"should http://m.example.com/portal 5", "start http://m.example.com/portal"}));
  EXPECT_TRUE(p.web->isLoading());
  EXPECT_EQ(p.settle().back(), "finish http://m.example.com/portal");
  EXPECT_FALSE(p.web->isLoading());
  // The header was set as X-Token, so this lookup also shows that field names are matched without
  // regard to case.
  EXPECT_EQ(p.web->request().valueForHTTPHeaderField("x-token"), "token-1");

  // Set up before the click, so that the load is accepted and started, and fails only when the
  // loop runs.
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
  // Neither a start nor a failure follows: a refusal by the delegate is silent, unlike one by the
  // policy.
  EXPECT_EQ(p.settle(), (Log{"should jshookscheme://share?id=7 0"}));
  EXPECT_EQ(p.delegate->bridged, std::vector<std::string>{"jshookscheme://share?id=7"});
  EXPECT_EQ(p.web->request().url, "http://m.example.com/");
  EXPECT_FALSE(p.web->canGoBack());
  // Refused loads are recorded too: entry 0 is the HTML string with its markup, entry 1 the
  // clicked link.
  ASSERT_EQ(p.web->loads().size(), 2u);
  EXPECT_TRUE(p.web->loads()[0].accepted);
  EXPECT_EQ(p.web->loads()[0].html, "<a href='jshookscheme://share?id=7'>share</a>");
  EXPECT_FALSE(p.web->loads()[1].accepted);
}

TEST(WebView, AnAddressThePolicyRefusesFailsAfterTheDelegateAndNeverLoads) {
  Page p;
  p.web->loadRequest(URLRequest::requestWithURL("https://m.example.com/"));
  p.settle();
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>", "page.html"}) {
    SCOPED_TRACE(address);
    p.web->clickLink(address);
    // There is no start entry between the two, because the policy decides before anything starts.
    // The failure arrives through the run loop, and the current request stays on the last accepted
    // page.
    EXPECT_EQ(p.settle(), (Log{std::string("should ") + address + " 0", "fail NSURLErrorDomain -1002"}));
    EXPECT_FALSE(p.web->loads().back().accepted);
    EXPECT_EQ(p.web->request().url, "https://m.example.com/");
  }
  EXPECT_FALSE(p.web->canGoBack()) << "nothing refused enters the history";

  // The delegate still takes its own scheme first, and refuses it without a failure.
  p.web->clickLink("jshookscheme://share");
  EXPECT_EQ(p.settle(), (Log{"should jshookscheme://share 0"}));
  EXPECT_EQ(p.delegate->bridged, std::vector<std::string>{"jshookscheme://share"});

  // An HTML string's base passes the policy as an address; no base is the blank page.
  p.web->loadHTMLString("<p>x</p>", "file:///etc/");
  EXPECT_EQ(p.settle(), (Log{"should file:///etc/ 5", "fail NSURLErrorDomain -1002"}));
  p.web->loadHTMLString("<p>x</p>", "");
  EXPECT_EQ(p.settle(), (Log{"should about:blank 5", "start about:blank", "finish about:blank"}));

  // Without a delegate the policy alone decides.
  auto bare = WebView::create();
  bare->loadRequest(URLRequest::requestWithURL("file:///etc/passwd"));
  rt::RunLoop::main().drain();
  ASSERT_EQ(bare->loads().size(), 1u);
  EXPECT_FALSE(bare->loads()[0].accepted);
  // No load was ever accepted, so the request still has the empty address it was created with.
  EXPECT_EQ(bare->request().url, "");
  EXPECT_FALSE(bare->isLoading());
}

TEST(WebView, ANewerLoadOrStopCancelsTheRunningOne) {
  Page p;
  p.web->loadRequest(URLRequest::requestWithURL("http://a/"));
  p.web->loadRequest(URLRequest::requestWithURL("http://b/"));
  // The view asks about b before it cancels a, and a's failure is logged before b starts. No
  // finish for a may appear, although its load was still waiting when the loop was drained.
  EXPECT_EQ(p.settle(), (Log{"should http://a/ 5", "start http://a/", "should http://b/ 5",
                             "fail NSURLErrorDomain -999", "start http://b/", "finish http://b/"}));
  p.web->reload();
  p.web->stopLoading();
  // The stop comes before the loop runs, so the reload ends in the cancel failure and its finish
  // is not delivered.
  EXPECT_EQ(p.settle(), (Log{"should http://b/ 3", "start http://b/", "fail NSURLErrorDomain -999"}));
}

TEST(WebView, GoesBackAndForwardThroughAcceptedLoads) {
  Page p;
  // Settling after each click lets the page finish and empties the log, leaving a history of a, b,
  // c with c current.
  for (const char* url : {"http://a/", "http://b/", "http://c/"}) {
    p.web->clickLink(url);
    p.settle();
  }
  // Both steps are taken without draining the loop, as the current request moves at once: from c
  // to b, then to a.
  p.web->goBack();
  p.web->goBack();
  EXPECT_EQ(p.web->request().url, "http://a/");
  EXPECT_FALSE(p.web->canGoBack());
  EXPECT_TRUE(p.web->canGoForward());
  p.web->goForward();
  EXPECT_EQ(p.web->request().url, "http://b/");
  // The current page is b, so d takes the place of c and the history becomes a, b, d. The load of
  // b begun by goForward has not finished yet.
  p.web->clickLink("http://d/");
  EXPECT_FALSE(p.web->canGoForward()) << "a new page drops the forward list";
  Log log = p.settle();
  // Guards the iterator arithmetic below, which would be undefined with fewer than four entries.
  // The earlier entries, from the steps back and forward, are not compared.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(Log(log.end() - 4, log.end()), (Log{"should http://d/ 0", "fail NSURLErrorDomain -999",
                                                "start http://d/", "finish http://d/"}))
      << "the running load of b is cancelled";
}

TEST(WebView, ScriptsAreAnsweredByTheInstalledHandler) {
  Page p;
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "");
  // The default is shared between views and looked up when a script is evaluated, so it answers
  // for this view even though the view was created first. A handler set on the view itself takes
  // precedence.
  WebView::setDefaultScriptHandler([](const std::string&) { return std::string("default"); });
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "default");
  p.web->setScriptHandler([](const std::string& script) {
    return script == "document.title" ? std::string("班级主页") : std::string();
  });
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("document.title"), "班级主页");
  // The first script is counted as well, though no handler was there to answer it.
  EXPECT_EQ(p.web->evaluatedScripts().size(), 3u);
  EXPECT_EQ(p.web->scrollView()->frame(), p.web->bounds());
}

}  // namespace
}  // namespace ui

// --- With an installed engine (a scripted one: the real engine has its own tests) ---

namespace ui {
namespace {

// Stands in for a rendered page: actions are written to one list in the order they arrive, and
// queries get fixed answers.
class ScriptedPage : public WebPage {
 public:
  std::vector<std::string> calls;
  // Null until a test sets it, which means the page has no picture to show yet.
  std::shared_ptr<const Image> shown;
  void load(const URLRequest& request) override { calls.push_back("load " + request.url); }
  void loadHTML(const std::string&, const std::string& baseURL) override { calls.push_back("html " + baseURL); }
  void reload() override { calls.push_back("reload"); }
  void stop() override { calls.push_back("stop"); }
  void goBack() override { calls.push_back("back"); }
  void goForward() override { calls.push_back("forward"); }
  // The two answers differ on purpose of comparison: a new view without an engine cannot go back,
  // so true can only have come from the page.
  bool canGoBack() const override { return true; }
  bool canGoForward() const override { return false; }
  std::optional<std::string> evaluateScript(const std::string& script) override {
    calls.push_back("script " + script);
    return "answer";
  }
  // The completion is dropped and never called, so a test must not wait for an answer by this
  // route.
  void evaluateScript(const std::string& script, ScriptCompletion) override { calls.push_back("async " + script); }
  void resize(Size size) override { calls.push_back("resize " + std::to_string(static_cast<int>(size.height))); }
  void tap(Point p) override { calls.push_back("tap " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); }
  // Only the distance is recorded, cut to whole points; the position of the scroll is left out.
  void scroll(Point, Point d) override { calls.push_back("scroll " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y))); }
  void typeText(const std::string& text) override { calls.push_back("type " + text); }
  void pressBackspace() override { calls.push_back("backspace"); }
  void pressReturn() override { calls.push_back("return"); }
  std::shared_ptr<const Image> frame() const override { return shown; }
};

class ScriptedEngine : public WebEngine {
 public:
  // The caller becomes the owner of the page. The raw pointer is taken before the return gives
  // ownership away, and is valid only as long as the caller keeps the page.
  std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size) override {
    auto page = std::make_unique<ScriptedPage>();
    lastPage = page.get();
    lastClient = client;
    return page;
  }
  void clearWebsiteData() override { ++clears; }
  ScriptedPage* lastPage = nullptr;
  int clears = 0;
  std::weak_ptr<WebPageClient> lastClient;
};

// A window with one web view on a scripted engine. The view sits 64 points below the window's top,
// which is why the touch and pixel tests add 64 to their y values.
struct EnginePage {
  std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
  std::shared_ptr<Window> window;
  std::shared_ptr<WebView> web;
  std::shared_ptr<PageDelegate> delegate = std::make_shared<PageDelegate>();
  ScriptedPage* page = nullptr;
  // The engine is installed before the view is created, and lastPage is read after the view has
  // joined the window, when the page has been made.
  EnginePage() {
    WebEngine::install(engine);
    window = Window::create({0, 0, 320, 480});
    web = WebView::create({0, 64, 320, 416});
    web->setDelegate(delegate);
    window->addSubview(web);
    page = engine->lastPage;
  }
  // The installed engine is global, so it is removed here to keep later tests from getting engine
  // pages. This body runs before the members are destroyed, so the view is still alive at that
  // point.
  ~EnginePage() { WebEngine::install(nullptr); }
  // The reference outlives the temporary lock, so it may be used only while something else keeps
  // the client alive; an expired client would be a null dereference.
  WebPageClient& client() { return *engine->lastClient.lock(); }
};

TEST(WebViewOnAnEngine, LoadsGoToThePageAndItsReportsReachTheDelegate) {
  EnginePage p;
  ASSERT_TRUE(p.web->rendersPages());
  ASSERT_NE(p.page, nullptr);
  EXPECT_FALSE(p.web->hasLoadAsked());
  p.web->loadRequest(URLRequest::requestWithURL("http://a/1"));
  EXPECT_TRUE(p.web->hasLoadAsked()) << "asked, not yet started: the drivers wait for it";
  EXPECT_FALSE(p.web->isLoading());
  p.web->reload();
  p.web->stopLoading();
  EXPECT_TRUE(p.web->canGoBack());
  EXPECT_FALSE(p.web->canGoForward());
  EXPECT_EQ(p.web->stringByEvaluatingJavaScriptFromString("x"), "answer");
  // The comparison is exact, so it also shows that setting up the view sent the page nothing, not
  // even a resize.
  EXPECT_EQ(p.page->calls, (Log{"load http://a/1", "reload", "stop", "script x"}));
  EXPECT_TRUE(p.delegate->log.empty()) << "nothing is reported before the engine says so";

  // The engine asks; the delegate's answer is the page's, and every asked load is kept.
  EXPECT_TRUE(p.client().pageShouldStartLoad(URLRequest::requestWithURL("http://a/2"), WebViewNavigationType::LinkClicked));
  EXPECT_FALSE(p.client().pageShouldStartLoad(URLRequest::requestWithURL("jshookscheme://ns.f"),
                                              WebViewNavigationType::LinkClicked));
  // Only the two loads the engine asked about are counted; the view's own loadRequest and reload
  // were passed on without a record.
  ASSERT_EQ(p.web->loads().size(), 2u);
  EXPECT_FALSE(p.web->loads()[1].accepted);
  p.client().pageDidStartLoad("http://a/2");
  EXPECT_TRUE(p.web->isLoading());
  EXPECT_FALSE(p.web->hasLoadAsked());
  // The finish may carry another address than the start, as after a redirect. The view takes it
  // over before telling the delegate, whose entry below has the new address.
  p.client().pageDidFinishLoad("http://a/2?redirected");
  EXPECT_FALSE(p.web->isLoading());
  EXPECT_EQ(p.web->request().url, "http://a/2?redirected");
  p.web->loadRequest(URLRequest::requestWithURL("http://a/3"));
  EXPECT_TRUE(p.web->hasLoadAsked());
  // This load fails without ever having started, so the wait must end here as well and not only at
  // a start.
  p.client().pageDidFailLoad(rt::Status::Error(WebView::kErrorDomain, -1004, "down"));
  EXPECT_FALSE(p.web->hasLoadAsked()) << "a failure ends the wait";
  EXPECT_EQ(p.delegate->log, (Log{"should http://a/2 0", "should jshookscheme://ns.f 0", "start http://a/2",
                                  "finish http://a/2?redirected", "fail NSURLErrorDomain -1004"}));

  // A new size reaches the page.
  p.web->setFrame({0, 64, 320, 300});
  EXPECT_EQ(p.page->calls.back(), "resize 300");
}

TEST(WebViewOnAnEngine, AnAddressThePolicyRefusesNeverReachesThePage) {
  EnginePage p;
  p.web->loadRequest(URLRequest::requestWithURL("file:///etc/passwd"));
  p.web->loadHTMLString("<p>x</p>", "file:///etc/");
  // The view turns both loads away itself, so the page hears nothing and no wait for a start
  // begins.
  EXPECT_TRUE(p.page->calls.empty());
  EXPECT_FALSE(p.web->hasLoadAsked());
  // The page's own navigations are decided the same way, after the delegate.
  EXPECT_FALSE(p.client().pageShouldStartLoad(URLRequest::requestWithURL("file:///etc/passwd"),
                                              WebViewNavigationType::LinkClicked));
  EXPECT_TRUE(p.client().pageShouldStartLoad(URLRequest::requestWithURL("https://a/"),
                                             WebViewNavigationType::LinkClicked));
  rt::RunLoop::main().drain();
  // The four questions are logged at once and the three failures only when the loop is drained,
  // which is why they stand together at the end. The https address brings no failure.
  EXPECT_EQ(p.delegate->log, (Log{"should file:///etc/passwd 5", "should file:///etc/ 5",
                                  "should file:///etc/passwd 0", "should https://a/ 0", "fail NSURLErrorDomain -1002",
                                  "fail NSURLErrorDomain -1002", "fail NSURLErrorDomain -1002"}));
  ASSERT_EQ(p.web->loads().size(), 4u);
  EXPECT_EQ(p.web->loads()[1].html, "<p>x</p>");
  EXPECT_FALSE(p.web->loads()[2].accepted);
  EXPECT_TRUE(p.web->loads()[3].accepted);

  p.web->loadHTMLString("<p>x</p>", "");
  p.web->loadRequest(URLRequest::requestWithURL("HTTPS://A/"));
  // The empty base reaches the page as it is, not as about:blank, and the address keeps its
  // capitals: the policy decides on an address without rewriting it.
  EXPECT_EQ(p.page->calls, (Log{"html ", "load HTTPS://A/"}));
}

TEST(WebViewOnAnEngine, TapsDragsAndTypingGoToThePage) {
  EnginePage p;
  TouchSimulator touch(p.window);
  // The page takes the touches its scroll view would.
  EXPECT_EQ(touch.tap({100, 64 + 50}), p.web);
  // The page gets the point in the view's own coordinates: 114 in the window less the view's 64
  // gives 50.
  EXPECT_EQ(p.page->calls.back(), "tap 100,50");
  touch.pan({100, 64 + 300}, {100, 64 + 100}, 4);
  // rfind with position 0 tests for a prefix. The drag is vertical, so the x distance is 0, while
  // the y distance of a single step is left open.
  EXPECT_EQ(p.page->calls.back().rfind("scroll 0,", 0), 0u) << p.page->calls.back();
  EXPECT_EQ(p.page->calls.end()[-2].rfind("scroll 0,", 0), 0u);

  // The page focusing a field by itself brings no keyboard; after a tap it does.
  p.client().pageDidFocusEditable(true);
  EXPECT_FALSE(p.web->isFirstResponder());
  // The same focus report is sent again, now with a tap before it, so the tap is the only
  // difference between the two outcomes.
  touch.tap({100, 64 + 50});
  p.client().pageDidFocusEditable(true);
  EXPECT_TRUE(p.web->isFirstResponder());
  KeyboardInput* input = focusedKeyboardInput();
  ASSERT_EQ(input, static_cast<KeyboardInput*>(p.web.get()));
  // The text reaches the page one character at a time, and the three bytes of the Chinese
  // character stay together. The newline further down becomes a return key, not typed text.
  input->typeText("a中");
  input->deleteBackward();
  input->deleteBackward();
  input->typeText("\n");
  EXPECT_EQ(Log(p.page->calls.end() - 5, p.page->calls.end()),
            (Log{"type a", "type 中", "backspace", "backspace", "return"}));
  p.client().pageDidFocusEditable(false);
  EXPECT_FALSE(p.web->isFirstResponder());
}

TEST(WebViewOnAnEngine, ThePagesFrameIsTheViewsContent) {
  EnginePage p;
  // As large as the view in points, so the picture covers all of it; at scale 2 it has twice as
  // many pixels each way.
  p.page->shown = Image::imageWithColor(Color::red(), {320, 416}, 2);
  auto picture = ScreenRenderer::render(*p.window, 1);
  ASSERT_TRUE(picture.ok());
  // At scale 1 pixels equal points: y 74 lies 10 points inside the view, while y 10 in the next
  // check lies above it and must not be red.
  EXPECT_EQ((*picture)->pixelAt(10, 64 + 10), (Rgba{255, 0, 0, 255}));
  EXPECT_NE((*picture)->pixelAt(10, 10), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace ui
