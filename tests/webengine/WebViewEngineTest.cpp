// The web view on the real engine: pages served by the back-end stand-in
// render into the window, loads reach the delegate, scripts run, touches and
// typing reach the page, and the engine leaves no process behind.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ui/driver/ScreenScript.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/runtime/app/ResourceFolders.h"
#include "tests/support/TestHome.h"
#include "tests/support/WindowPicture.h"
#include "tests/webengine/WebEngineSupport.h"
#include "tools/backend/http/HttpBackend.h"

extern char** environ;

namespace {

using web_engine_test::LoggingDelegate;
using web_engine_test::waitFor;
using web_engine_test::waitForPixel;
using web_engine_test::waitForScript;

constexpr const char* kRedPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>红页</title></head>"
    "<body style='margin:0;background:#fff'><div style='background:#f00;width:100px;height:50px'></div>"
    "<p id='text' style='font-size:30px;margin:0;padding:10px'>Engine 网页</p></body></html>";

constexpr const char* kFormPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>form</title></head>"
    "<body style='margin:0'><input id='field' style='position:absolute;left:20px;top:20px;width:200px;height:40px'>"
    "<a id='hook' href='jshookscheme://ns.share'>hook</a>"
    "<div style='height:3000px'></div></body></html>";

std::string lowerCase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A loopback port nothing listens on.
int unusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

class WebViewEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(web_engine_test::installEngine());
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend = std::move(started.value());
    window = ui::Window::create();
    window->makeKeyAndVisible();
    web = ui::WebView::create({0, 64, 320, 416});
    ASSERT_TRUE(web->rendersPages());
    delegate = std::make_shared<LoggingDelegate>();
    web->setDelegate(delegate);
    window->addSubview(web);
  }
  void TearDown() override {
    web.reset();
    window.reset();
    rt::RunLoop::main().drain();
    if (backend) backend->stop();
  }
  std::string page(const std::string& name, const std::string& html) {
    backend->putResource(std::string("/pages/") + name, html);
    return backend->endpoints().webBaseURL() + "/pages/" + name;
  }
  bool loadAndWait(const std::string& url) {
    web->loadRequest(ui::URLRequest::requestWithURL(url));
    return waitFor([&] { return delegate->saw("finish " + url); });
  }

  std::unique_ptr<backend::HttpBackend> backend;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::WebView> web;
  std::shared_ptr<LoggingDelegate> delegate;
};

TEST_F(WebViewEngineTest, AServedPageRendersInTheWindowAndItsLoadReachesTheDelegate) {
  const std::string url = page("red.html", kRedPage);
  ASSERT_TRUE(loadAndWait(url));
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"should " + url + " 5", "start", "finish " + url}));
  EXPECT_EQ(web->request().url, url);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "红页");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("undefined"), "");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("6*7"), "42");

  // The page's frame is at the screen's scale and fills the view.
  ASSERT_TRUE(waitForPixel(*web, {10, 10}, ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(web->pageFrame()->pixelWidth(), 640);
  EXPECT_EQ(web->pageFrame()->pixelHeight(), 832);

  // The window's picture shows the page in the view's frame: the red block at
  // its top left, ink of the text below it, white beside the block.
  auto picture = testing_support::windowPicture(*window, "page.png");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixelAt(20, 64 + 20), (ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(picture->pixelAt(200, 64 + 20), (ui::Rgba{255, 255, 255, 255}));
  EXPECT_GT(testing_support::inkIn(*picture, {0, 64 + 55, 320, 40}, ui::Rgba{255, 255, 255, 255}), 100);
}

TEST_F(WebViewEngineTest, RefusedNavigationsDoNotLoadAndFailuresReachTheDelegate) {
  const std::string url = page("form.html", kFormPage);
  delegate->refusedPrefixes = {"jshookscheme://"};
  ASSERT_TRUE(loadAndWait(url));

  // A link the delegate refuses is asked as a click and goes nowhere.
  delegate->log.clear();
  web->stringByEvaluatingJavaScriptFromString("document.getElementById('hook').click()");
  ASSERT_TRUE(waitFor([&] { return delegate->saw("should jshookscheme://ns.share 0"); }));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("location.href"), url);

  // A host that does not answer fails the load, without a finish.
  delegate->log.clear();
  const std::string closed = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/nothing";
  web->loadRequest(ui::URLRequest::requestWithURL(closed));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("fail NSURLErrorDomain -1004"); })) << ::testing::PrintToString(delegate->log);
  EXPECT_FALSE(delegate->saw("finish " + closed));

  // A delegate that refuses the view's own load keeps the page shown.
  delegate->log.clear();
  delegate->refusedPrefixes.push_back(backend->endpoints().webBaseURL() + "/pages/blocked");
  web->loadRequest(ui::URLRequest::requestWithURL(backend->endpoints().webBaseURL() + "/pages/blocked"));
  ASSERT_TRUE(waitFor([&] { return !delegate->log.empty(); }));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(delegate->saw("start"));
  EXPECT_TRUE(backend->log().entriesFor("/pages/blocked").empty());
}

TEST_F(WebViewEngineTest, TapsTypingAndDragsReachThePage) {
  ASSERT_TRUE(loadAndWait(page("form.html", kFormPage)));
  ui::TouchSimulator touch(window);
  // A finger dragged up scrolls the page down.
  EXPECT_EQ(touch.pan({160, 64 + 250}, {160, 64 + 50}), web);
  EXPECT_TRUE(waitFor([&] { return std::atoi(web->stringByEvaluatingJavaScriptFromString("window.scrollY").c_str()) > 100; }))
      << web->stringByEvaluatingJavaScriptFromString("window.scrollY");
  web->stringByEvaluatingJavaScriptFromString("window.scrollTo(0, 0)");
  // A tap into the page's field makes the view take the keyboard.
  touch.tap({60, 64 + 40});
  ASSERT_TRUE(waitFor([&] { return web->isFirstResponder(); }));
  ui::KeyboardInput* input = ui::focusedKeyboardInput();
  ASSERT_NE(input, nullptr);
  input->typeText("ab中");
  EXPECT_TRUE(waitForScript(*web, "document.getElementById('field').value", "ab中"));
  input->deleteBackward();
  EXPECT_TRUE(waitForScript(*web, "document.getElementById('field').value", "ab"));

  // The field losing the focus gives the keyboard back.
  web->stringByEvaluatingJavaScriptFromString("document.activeElement.blur()");
  EXPECT_TRUE(waitFor([&] { return !web->isFirstResponder(); }));
}

TEST_F(WebViewEngineTest, TheScriptDriverWaitsForTheVisiblePagesToLoad) {
  ui::ScreenScript script(window);
  web->loadRequest(ui::URLRequest::requestWithURL(page("red.html", kRedPage)));
  const auto waited = script.execute("pages 20000");
  ASSERT_TRUE(waited.ok) << waited.text;
  EXPECT_FALSE(web->isLoading());
  ASSERT_NE(web->pageFrame(), nullptr);
  EXPECT_TRUE(delegate->saw("finish " + web->request().url));
  EXPECT_FALSE(script.execute("pages soon").ok);
}

TEST_F(WebViewEngineTest, ClearedWebsiteDataLeavesNoCookieToTheNextLoad) {
  // Cookies belong to the host whatever its port: earlier tests' sessions on
  // this loopback address go first.
  ui::WebEngine::installed()->clearWebsiteData();
  const std::string url = page("red.html", kRedPage);
  ASSERT_TRUE(loadAndWait(url));
  web->stringByEvaluatingJavaScriptFromString("document.cookie = 'who=signed-in; path=/'");
  ASSERT_TRUE(waitForScript(*web, "document.cookie", "who=signed-in"));
  // A page loaded again still has it...
  delegate->log.clear();
  ASSERT_TRUE(loadAndWait(url));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.cookie"), "who=signed-in");

  // ...until the engine forgets what pages kept: the next load has none.
  ui::WebEngine::installed()->clearWebsiteData();
  delegate->log.clear();
  ASSERT_TRUE(loadAndWait(url));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.cookie"), "");
  const auto requests = backend->log().entriesFor("/pages/red.html");
  ASSERT_FALSE(requests.empty());
  for (const auto& [field, value] : requests.back().headers)
    EXPECT_NE(lowerCase(field), "cookie") << "the request after the clear carries " << value;
}

// A bundled page the view was told by name loads; a page it links to, which
// would run script and reach the network, does not: not by the link, not by
// script, not as the view's own load. Told that page's name too, the view
// goes there, so the refusals were the policy's and not the engine's.
TEST(WebViewEnginePolicy, ABundledPageLeadsNowhereButToWebAddresses) {
  const std::filesystem::path folder = testing_support::currentTestHome() / "bundle";
  testing_support::ResourceFolders resources({folder});
  ASSERT_NO_FATAL_FAILURE(web_engine_test::installEngine());
  auto started = backend::HttpBackend::start();
  ASSERT_TRUE(started.ok()) << started.status().toString();
  auto backend = std::move(started.value());
  std::ofstream(folder / "terms.html") << "<!DOCTYPE html><html><head><title>terms</title></head><body>"
                                          "<a id='other' href='other.html'>other</a></body></html>";
  std::ofstream(folder / "other.html") << "<!DOCTYPE html><html><head><title>other</title></head><body>"
                                          "<script>new Image().src='"
                                       << backend->endpoints().webBaseURL() << "/pages/leak';</script></body></html>";
  auto web = ui::WebView::create({0, 0, 320, 480});
  auto delegate = std::make_shared<LoggingDelegate>();
  web->setDelegate(delegate);
  ui::WebAddressPolicy policy;
  const auto terms = policy.allowBundledPage("terms.html");
  ASSERT_TRUE(terms);
  web->setAddressPolicy(policy);
  web->loadRequest(ui::URLRequest::requestWithURL(*terms));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish " + *terms); })) << ::testing::PrintToString(delegate->log);
  const std::string other = "file://" + (folder / "other.html").string();

  for (const std::string script :
       {"document.getElementById('other').click()", "location.href = 'other.html'"}) {
    SCOPED_TRACE(script);
    delegate->log.clear();
    web->stringByEvaluatingJavaScriptFromString(script);
    ASSERT_TRUE(waitFor([&] { return delegate->saw("fail NSURLErrorDomain -1002"); }))
        << ::testing::PrintToString(delegate->log);
    EXPECT_EQ(delegate->log.front().rfind("should " + other, 0), 0u) << delegate->log.front();
    EXPECT_FALSE(delegate->saw("start"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "terms");
  }
  delegate->log.clear();
  web->loadRequest(ui::URLRequest::requestWithURL(other));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("fail NSURLErrorDomain -1002"); }));
  EXPECT_FALSE(web->hasLoadAsked());
  EXPECT_TRUE(backend->log().entriesFor("/pages/leak").empty());

  ASSERT_TRUE(policy.allowBundledPage("other.html"));
  web->setAddressPolicy(policy);
  web->stringByEvaluatingJavaScriptFromString("document.getElementById('other').click()");
  EXPECT_TRUE(waitFor([&] { return delegate->saw("finish " + other); })) << ::testing::PrintToString(delegate->log);
  EXPECT_TRUE(waitFor([&] { return !backend->log().entriesFor("/pages/leak").empty(); }));
  web.reset();
  rt::RunLoop::main().drain();
  backend->stop();
}

// Run in a process of its own by the test below: the engine starts, shows a
// page, stops, and none of its processes is left.
TEST(WebEngineProcesses, EndWithTheEngine) {
  if (!std::getenv("KELPA_WEB_ENGINE_CHILD")) GTEST_SKIP() << "runs in a child process of the next test";
  auto started = backend::HttpBackend::start();
  ASSERT_TRUE(started.ok());
  auto engine = ui::WpeEngine::shared();
  engine->installShared();
  auto web = ui::WebView::create({0, 0, 320, 480});
  auto delegate = std::make_shared<LoggingDelegate>();
  web->setDelegate(delegate);
  const std::string url = started.value()->endpoints().webBaseURL() + "/pages/x";
  web->loadRequest(ui::URLRequest::requestWithURL(url));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish " + url); }));
  EXPECT_FALSE(ui::WpeEngine::childProcesses().empty());
  engine->stop();
  EXPECT_FALSE(engine->isRunning());
  EXPECT_TRUE(ui::WpeEngine::childProcesses().empty());
  // A view made after the stop records, as without an engine.
  EXPECT_EQ(ui::WebView::create({0, 0, 10, 10})->rendersPages(), false);
}

TEST(WebEngineProcesses, NoneIsLeftOnceTheEngineStops) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The child runs its one test, not a shard of the parent's.
    if (entry.starts_with("GTEST_SHARD_INDEX=") || entry.starts_with("GTEST_TOTAL_SHARDS=")) continue;
    env.push_back(entry);
  }
  env.push_back("KELPA_WEB_ENGINE_CHILD=1");
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=WebEngineProcesses.EndWithTheEngine";
  char* argv[] = {self, filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
