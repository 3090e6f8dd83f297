/*
 * Follows a hooked function from registration to the application. The view builds one script from
 * the hooked names, puts it into the page when a load finishes, and turns a link with the
 * jshookscheme scheme into a call on the JS delegate. The fixture plays the page by answering
 * evaluated scripts from a map, and two recording delegates show which side heard of each link.
 * Page loads complete on the main run loop, so the tests drain it before they check the outcome.
 */
#include "common/web/SVJSWebView.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"

namespace {

class Bridge : public JSWebViewDelegate {
 public:
  void jsDidReceiveFun(const std::string& name, const std::vector<std::string>& args) override {
    calls.emplace_back(name, args);
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

class Outer : public ui::WebViewDelegate {
 public:
  bool webView(ui::WebView&, const ui::URLRequest& request, ui::WebViewNavigationType) override {
    asked.push_back(request.url);
    return false;  // its answer is not used
  }
  void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
  std::vector<std::string> asked;
  int finished = 0;
};

class SVJSWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web = ui::View::make<SVJSWebView>({0, 0, 320, 480});
    web->setJsWebDelegate(bridge);
    web->setDelegate(outer);
    // The page: answers the arguments a call stored in its function.
    web->setScriptHandler([this](const std::string& script) -> std::string {
      // A script with no entry answers the empty string. That covers the injection script and also
      // ns.close, whose empty answer must arrive as no arguments, not as one empty argument.
      auto it = arglists.find(script);
      return it == arglists.end() ? "" : it->second;
    });
  }
  std::size_t injections() const {
    std::size_t n = 0;
    // The comparison adds 0 or 1 per script, and matching only the opening text keeps argument
    // queries out of the count.
    for (const auto& s : web->evaluatedScripts()) n += s.starts_with("var script = document.createElement('script');");
    return n;
  }

  std::shared_ptr<SVJSWebView> web;
  std::shared_ptr<Bridge> bridge = std::make_shared<Bridge>();
  std::shared_ptr<Outer> outer = std::make_shared<Outer>();
  std::map<std::string, std::string> arglists;
};

TEST_F(SVJSWebViewTest, InjectsEveryFunctionWithAGuardPerNamespaceLevel) {
  web->hookJSFunction("ns.share", {"title", "url"});
  web->hookJSFunction("app.user.login", {});
  web->hookJSFunction("ns.share", {"title", "url"});  // again: replaced, not doubled
  // Only the top level of a name is declared with var; app.user is a plain property guard. The ns
  // part comes before app, so the order is that of registration, not of the alphabet.
  EXPECT_EQ(web->injectedScript(),
            "var script = document.createElement('script');script.type = 'text/javascript';script.text = \""
            "var ns;if(!ns) ns = {};"
            "ns.share = function share(title,url){document.location.href='jshookscheme://'+'ns.share';"
            "ns.share.arglist= title+'$:$'+url;window.event.returnValue = false;return false;}"
            "var app;if(!app) app = {};if(!app.user) app.user = {};"
            "app.user.login = function login(){document.location.href='jshookscheme://'+'app.user.login';"
            "app.user.login.arglist= '';window.event.returnValue = false;return false;}"
            "\";document.getElementsByTagName('head')[0].appendChild(script);");
}

TEST_F(SVJSWebViewTest, APageCallReachesTheApplicationWithItsArguments) {
  web->hookJSFunction("ns.share", {"title", "url"});
  web->hookJSFunction("ns.close", {});
  web->loadRequest(ui::URLRequest::requestWithURL("http://pages/one.html"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(injections(), 1u);
  EXPECT_EQ(outer->finished, 1);

  arglists["ns.share.arglist"] = "a$:$b";
  web->clickLink("jshookscheme://ns.share");
  // The entry is overwritten before the run loop is drained, yet the first call is still expected
  // with a and b. The arguments therefore have to be read during clickLink itself.
  arglists["ns.share.arglist"] = "x$:$y$:$z";  // a value holding the separator splits further
  web->clickLink("jshookscheme://ns.share");
  web->clickLink("jshookscheme://ns.close");
  web->clickLink("jshookscheme://ns.unknown");
  rt::RunLoop::main().drain();

  using Call = std::pair<std::string, std::vector<std::string>>;
  EXPECT_EQ(bridge->calls, (std::vector<Call>{{"ns.share", {"a", "b"}}, {"ns.share", {"x", "y", "z"}}, {"ns.close", {}}}));
  // None of them navigated; the outer delegate never heard of them.
  EXPECT_EQ(web->request().url, "http://pages/one.html");
  // Whether the outer delegate is asked about the first load is left open; what matters is that no
  // hook link is in its list.
  EXPECT_TRUE(outer->asked.empty() || outer->asked == std::vector<std::string>{"http://pages/one.html"});

  // An ordinary link goes through (the outer delegate's answer aside) and re-injects.
  web->clickLink("http://pages/two.html");
  rt::RunLoop::main().drain();
  EXPECT_EQ(web->request().url, "http://pages/two.html");
  EXPECT_EQ(outer->asked.back(), "http://pages/two.html");
  // One injection for each of the two finished loads.
  EXPECT_EQ(injections(), 2u);
}

}  // namespace
