#pragma once

// WebView: a stand-in for the platform's web view. It loads nothing from the
// network; it records every load it is asked for and plays the delegate's
// part of the platform's protocol, so screens built on it can be tested:
//
//   each load (a request, an HTML string, a link click, back, reload) first
//   asks webView(view, request, navigationType) (shouldStartLoadWithRequest);
//   refused, it is recorded as refused and nothing else happens. Accepted,
//   it must then pass the view's address policy (WebAddressPolicy: web
//   addresses, about:blank and the bundled pages the screen named); an
//   address the policy refuses is recorded as refused too, and the delegate
//   hears webView(view, error) with NSURLErrorDomain -1002 (unsupported URL)
//   on the next turn of the main queue, as for any address that cannot load,
//   while a panel over the view says kRefusedAddressMessage for
//   kRefusedAddressSeconds (a tapped link that goes nowhere says so).
//   The delegate is asked first so that it can still take the addresses it
//   handles itself (a script bridge's scheme) and refuse their loads.
//   Accepted by both, it becomes the current request, webViewDidStartLoad
//   is told at once, and on the next turn of the main queue
//   webViewDidFinishLoad, or
//   webView(view, error) (didFailLoadWithError) when a failure was scripted
//   for its address. A newer load or stopLoading cancels a running one with
//   the error NSURLErrorDomain -999.
//
// Script evaluation (stringByEvaluatingJavaScriptFromString) is answered by
// the view's script handler, else the process-wide default handler, else "".
// Every script is recorded. Back and forward follow the accepted loads.
//
// With a web engine installed (WebEngine) when it is made, the view shows
// real pages instead: loads go to the engine's page (an address the policy
// refuses never reaches it), the delegate and the policy decide each
// navigation the engine asks about (the page's links, forms, redirects and
// scripts included) as above, the delegate hears of start, finish and
// failure on the main queue as the engine reports them, scripts run in the
// page (waiting, bounded, for the value), the page's frames are drawn as the
// view's content, and touches reach the page (a tap clicks, a drag
// scrolls); a tap into an editable element makes the view first responder,
// and typed text goes to the page. The test drivers below (clickLink,
// submitForm, failLoadsOfURL) and the script handlers serve the recording
// view; with an engine, clickLink and submitForm ask as the page's own
// navigation does and hand the engine only what was let through
// (RecordingWebEngine records what it gets).
//
// Owned by its superview; the delegate is held weakly. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/views/View.h"
#include "platform/ui/web/URLRequest.h"
#include "platform/ui/web/WebAddressPolicy.h"
#include "platform/ui/web/WebPage.h"

namespace ui {

class WebView;
class ScrollView;

enum class WebViewNavigationType {
  LinkClicked = 0,
  FormSubmitted = 1,
  BackForward = 2,
  Reload = 3,
  FormResubmitted = 4,
  Other = 5,
};

// Every operation is optional.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // shouldStartLoadWithRequest:navigationType:
  virtual bool webView(WebView& /*webView*/, const URLRequest& /*request*/,
                       WebViewNavigationType /*navigationType*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*webView*/) {}
  virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
  // didFailLoadWithError:
  virtual void webView(WebView& /*webView*/, const rt::Status& /*error*/) {}
};

// One load the view was asked for.
struct WebViewLoad {
  URLRequest request;
  WebViewNavigationType navigationType = WebViewNavigationType::Other;
  std::optional<std::string> html;  // for loadHTMLString
  bool accepted = false;            // the delegate let it start
};

class WebView : public View, public KeyboardInput, public WebPageClient {
 public:
  using ScriptHandler = std::function<std::string(const std::string& script)>;

  static constexpr long kCancelledErrorCode = -999;
  static constexpr long kUnsupportedURLErrorCode = -1002;
  static constexpr const char* kErrorDomain = "NSURLErrorDomain";
  static constexpr const char* kRefusedAddressMessage = "无法打开此链接";
  static constexpr double kRefusedAddressSeconds = 2.0;

  static std::shared_ptr<WebView> create(const Rect& frame = {}) { return make<WebView>(frame); }
  ~WebView() override;
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "WebView"; }

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }
  // Which addresses the view opens (by default: web addresses and about:blank).
  const WebAddressPolicy& addressPolicy() const { return addressPolicy_; }
  void setAddressPolicy(WebAddressPolicy policy) { addressPolicy_ = std::move(policy); }

  void loadRequest(const URLRequest& request);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void reload();
  void stopLoading();
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  bool isLoading() const { return loading_; }
  // With an engine: a load was asked for and the engine has not yet started,
  // refused or failed it (isLoading() is still false meanwhile).
  bool hasLoadAsked() const { return loadAsked_; }
  // The current request (the last accepted load).
  const URLRequest& request() const { return request_; }
  const std::vector<WebViewLoad>& loads() const { return loads_; }

  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  void setScriptHandler(ScriptHandler handler) { scriptHandler_ = std::move(handler); }
  static void setDefaultScriptHandler(ScriptHandler handler);
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  bool allowsInlineMediaPlayback() const { return allowsInlineMediaPlayback_; }
  void setAllowsInlineMediaPlayback(bool allows) { allowsInlineMediaPlayback_ = allows; }
  bool mediaPlaybackRequiresUserAction() const { return mediaPlaybackRequiresUserAction_; }
  void setMediaPlaybackRequiresUserAction(bool required) { mediaPlaybackRequiresUserAction_ = required; }
  // The scroll view the page lives in, filling the web view.
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

  // True when an engine renders this view's pages.
  bool rendersPages() const { return page_ != nullptr; }
  // The page's newest frame (nullptr before the first, and without an engine).
  std::shared_ptr<const Image> pageFrame() const;

  // --- Drawing and events (with an engine) ------------------------------------------
  std::shared_ptr<View> hitTest(Point point, const std::shared_ptr<Event>& event = nullptr) override;
  void drawContent(GraphicsContext& context) const override;
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  bool canBecomeFirstResponder() override { return page_ != nullptr; }
  bool wantsKeyboard() const override { return page_ != nullptr; }

  // --- Test drivers ---------------------------------------------------------------
  // The page navigates to `url` as if a link was tapped (the path of the
  // page's script bridge).
  void clickLink(const std::string& url);
  void submitForm(const URLRequest& request);
  // Loads of `url` (exact address) fail with `error` from now on.
  void failLoadsOfURL(const std::string& url, rt::Status error);

 protected:
  std::string descriptionDetails() const override;
  void boundsSizeDidChange(Size oldSize) override;
  // KeyboardInput: typed keys go to the page.
  bool takeFocus() override;
  bool hasFocus() const override { return isFirstResponder(); }
  bool applyEdit(rt::Range range, const std::string& replacement) override;

 private:
  // WebPageClient
  bool pageShouldStartLoad(const URLRequest& request, WebViewNavigationType type) override;
  void pageDidStartLoad(const std::string& url) override;
  void pageDidFinishLoad(const std::string& url) override;
  void pageDidFailLoad(const rt::Status& error) override;
  void pageDidDrawFrame() override;
  // After a tap the view takes the keyboard when the page's focus is editable.
  void pageDidFocusEditable(bool editable) override;

  // Asks the delegate, then the address policy, whether a load may start;
  // reports the policy's refusal of a load the delegate wanted.
  bool shouldLoad(const URLRequest& request, WebViewNavigationType type);
  // With an engine: a load the policy refuses is asked, recorded and dropped
  // here, so that the engine never sees it; answers whether it was.
  bool refusedBeforeEngine(const URLRequest& request, std::optional<std::string> html = std::nullopt);
  // With an engine: the page's own navigation, asked first.
  void navigatePage(const URLRequest& request, WebViewNavigationType type);
  // The panel that says an address was not opened.
  void showRefusal();
  // Asks, records and starts a load; answers whether it started.
  bool startLoad(const URLRequest& request, WebViewNavigationType type,
                 std::optional<std::string> html = std::nullopt);
  void finishLoad(long generation);
  void cancelRunningLoad();
  void remember(const WebViewLoad& load);

  std::weak_ptr<WebViewDelegate> delegate_;
  WebAddressPolicy addressPolicy_;
  std::shared_ptr<ScrollView> scrollView_;
  URLRequest request_;
  std::vector<WebViewLoad> loads_;
  std::vector<WebViewLoad> history_;
  long historyIndex_ = -1;
  bool loading_ = false;
  bool loadAsked_ = false;
  long generation_ = 0;
  std::map<std::string, rt::Status> failures_;
  ScriptHandler scriptHandler_;
  std::vector<std::string> scripts_;
  bool scalesPageToFit_ = false;
  bool allowsInlineMediaPlayback_ = false;
  bool mediaPlaybackRequiresUserAction_ = true;
  std::unique_ptr<WebPage> page_;  // with an engine
  Point touchStart_;
  Point touchLast_;
  bool dragging_ = false;
  bool tapped_ = false;  // a tap reached the page; its focus may take the keyboard
};

}  // namespace ui
