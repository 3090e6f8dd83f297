/*
 * Runs a web view in one of two ways, chosen in initWithFrame. With an engine page, calls are
 * forwarded and the page reports back through the pageDid methods. Without one, startLoad imitates
 * a load: it announces the start and queues finishLoad for a later turn of the main queue, and the
 * view keeps its own history. In both ways shouldLoad asks the delegate and then the address
 * policy, and loads_ records refused loads as well as accepted ones. Delegate calls may release
 * the view or start other loads, so many methods hold a reference to the view while they run.
 */
#include "platform/ui/web/WebView.h"

#include <cmath>
#include <sstream>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/web/WebEngine.h"

namespace ui {
namespace {

struct DefaultScript {
  WebView::ScriptHandler handler;
  rt::ResetHook hook{[this] { handler = nullptr; }};
};

// Holds the handler shared by all web views; access through here arms the reset hook that clears
// it.
DefaultScript& defaultScript() {
  auto& d = rt::untilExit<DefaultScript>();
  d.hook.arm();
  return d;
}

// A finger that moves farther than this from where it came down scrolls the page.
constexpr double kWebDragSlop = 6;

}  // namespace

WebView::~WebView() = default;

void WebView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  scrollView_ = make<ScrollView>(bounds());
  scrollView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  addSubview(scrollView_);
  // The view owns the page, so the page gets only a weak reference back; a strong one would keep
  // both alive forever.
  if (auto engine = WebEngine::installed())
    page_ = engine->createPage(std::static_pointer_cast<WebPageClient>(sharedAs<WebView>()), bounds().size);
}

void WebView::loadRequest(const URLRequest& request) {
  if (page_) {
    // An address the policy refuses stops here and does not reach the engine. An allowed one is
    // not recorded yet: pageShouldStartLoad does that when the page asks.
    if (refusedBeforeEngine(request)) return;
    // Stays true until the page starts the load, fails it or has it refused.
    loadAsked_ = true;
    page_->load(request);
    return;
  }
  // Only accepted new loads enter the history. Reload, back and forward go through startLoad
  // without remember, so they add no entry.
  if (startLoad(request, WebViewNavigationType::Other)) remember(loads_.back());
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  URLRequest request = URLRequest::requestWithURL(baseURL.empty() ? "about:blank" : baseURL);
  if (page_) {
    // The base decides what the page may reach: it passes the policy as an address would.
    if (refusedBeforeEngine(request, html)) return;
    loadAsked_ = true;
    page_->loadHTML(html, baseURL);
    return;
  }
  if (startLoad(request, WebViewNavigationType::Other, html)) remember(loads_.back());
}

void WebView::clickLink(const std::string& url) {
  const URLRequest request = URLRequest::requestWithURL(url);
  if (page_) return navigatePage(request, WebViewNavigationType::LinkClicked);
  if (startLoad(request, WebViewNavigationType::LinkClicked)) remember(loads_.back());
}

void WebView::submitForm(const URLRequest& request) {
  if (page_) return navigatePage(request, WebViewNavigationType::FormSubmitted);
  if (startLoad(request, WebViewNavigationType::FormSubmitted)) remember(loads_.back());
}

void WebView::navigatePage(const URLRequest& request, WebViewNavigationType type) {
  // As the engine does for a page's own navigation: it asks, and goes only where it was let.
  if (!pageShouldStartLoad(request, type)) return;
  loadAsked_ = true;
  page_->load(request);
}

bool WebView::canGoBack() const { return page_ ? page_->canGoBack() : historyIndex_ > 0; }

bool WebView::canGoForward() const {
  return page_ ? page_->canGoForward() : historyIndex_ + 1 < static_cast<long>(history_.size());
}

void WebView::reload() {
  if (page_) {
    page_->reload();
    return;
  }
  if (historyIndex_ < 0) return;
  // A copy, because the delegate calls inside startLoad may change history_ and leave a reference
  // dangling.
  const auto entry = history_[static_cast<std::size_t>(historyIndex_)];
  startLoad(entry.request, WebViewNavigationType::Reload, entry.html);
}

void WebView::goBack() {
  if (page_) {
    page_->goBack();
    return;
  }
  if (!canGoBack()) return;
  const auto entry = history_[static_cast<std::size_t>(historyIndex_ - 1)];
  // The position moves only if the load was accepted: at index 2, going back loads entry 1 and
  // leaves index 1, while a refusal stays at 2.
  if (startLoad(entry.request, WebViewNavigationType::BackForward, entry.html)) --historyIndex_;
}

void WebView::goForward() {
  if (page_) {
    page_->goForward();
    return;
  }
  if (!canGoForward()) return;
  const auto entry = history_[static_cast<std::size_t>(historyIndex_ + 1)];
  if (startLoad(entry.request, WebViewNavigationType::BackForward, entry.html)) ++historyIndex_;
}

void WebView::remember(const WebViewLoad& load) {
  // Cuts off the forward entries, so loading a new page after going back makes it the last one.
  history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
  history_.push_back(load);
  historyIndex_ = static_cast<long>(history_.size()) - 1;
}

bool WebView::shouldLoad(const URLRequest& request, WebViewNavigationType type) {
  // A refusal by the delegate is silent: the panel and the error below are only for addresses the
  // policy turns down.
  if (auto d = delegate(); d && !d->webView(*this, request, type)) return false;
  if (addressPolicy_.allows(request.url)) return true;
  // Only the scheme: an address from data may carry a session's values.
  rt::Log::info("web view: an address of scheme '{}' is not opened",
                WebAddressPolicy::schemeOf(request.url).value_or(""));
  showRefusal();
  // The error is sent on a later turn, so the delegate does not hear of it inside the call that
  // asked for the load. The weak reference keeps the queued call from holding the view alive.
  rt::mainQueue()->async(rt::weakCallback(std::weak_ptr<WebView>(sharedAs<WebView>()), [](WebView& view) {
    if (auto d = view.delegate())
      d->webView(view, rt::Status::Error(kErrorDomain, kUnsupportedURLErrorCode, "unsupported URL"));
  }));
  return false;
}

void WebView::showRefusal() {
  auto panel = ProgressHUD::create(bounds());
  panel->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  panel->setMode(ProgressHUDMode::Text);
  panel->setLabelText(kRefusedAddressMessage);
  // Without this, each refusal could leave another hidden panel among the subviews.
  panel->setRemoveFromSuperViewOnHide(true);
  addSubview(panel);
  panel->show(false);
  panel->hide(true, kRefusedAddressSeconds);
}

// Answers true when the policy refuses the address, after recording the load as not accepted. The
// delegate is still asked through shouldLoad, but its answer cannot change the outcome.
bool WebView::refusedBeforeEngine(const URLRequest& request, std::optional<std::string> html) {
  if (addressPolicy_.allows(request.url)) return false;
  auto keep = sharedAs<WebView>();
  WebViewLoad load{request, WebViewNavigationType::Other, std::move(html), false};
  (void)shouldLoad(request, WebViewNavigationType::Other);
  loads_.push_back(std::move(load));
  return true;
}

// Imitates a load when there is no page. Answers whether it was accepted, which the callers use to
// decide about the history. A refused load is only recorded: a load already running goes on
// undisturbed.
bool WebView::startLoad(const URLRequest& request, WebViewNavigationType type,
                        std::optional<std::string> html) {
  auto keep = weak_from_this().lock();
  WebViewLoad load{request, type, std::move(html), false};
  if (!shouldLoad(request, type)) {
    loads_.push_back(std::move(load));
    return false;
  }
  load.accepted = true;
  loads_.push_back(std::move(load));
  // Comes before request_ is replaced, so the delegate hears of the cancellation while the view
  // still names the old request.
  cancelRunningLoad();
  request_ = request;
  loading_ = true;
  // Marks this load so that a late finishLoad can be told apart. If load 5 is running, cancelling
  // it makes 6 and the new load becomes 7, so the queued finishLoad(5) does nothing. It is taken
  // before the delegate is called, since the delegate may start a further load with its own
  // number.
  long generation = ++generation_;
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
  rt::mainQueue()->async(rt::weakCallback(std::weak_ptr<WebView>(sharedAs<WebView>()),
                                          [generation](WebView& view) { view.finishLoad(generation); }));
  return true;
}

void WebView::finishLoad(long generation) {
  if (generation != generation_ || !loading_) return;
  // Cleared before the delegate is told, so a load started from its callback does not cancel this
  // finished one.
  loading_ = false;
  auto d = delegate();
  if (!d) return;
  // Matches the address exactly as text. The entry is not removed, so later loads of the same
  // address fail too.
  auto failure = failures_.find(request_.url);
  if (failure != failures_.end()) d->webView(*this, failure->second);
  else d->webViewDidFinishLoad(*this);
}

void WebView::cancelRunningLoad() {
  if (!loading_) return;
  loading_ = false;
  // Makes the finishLoad already queued for this load stale, even if another load has set loading_
  // again by the time it runs.
  ++generation_;
  if (auto d = delegate())
    d->webView(*this, rt::Status::Error(kErrorDomain, kCancelledErrorCode, "cancelled"));
}

void WebView::stopLoading() {
  if (page_) {
    page_->stop();
    return;
  }
  cancelRunningLoad();
}

// Sets the error that finishLoad reports for this address, replacing an earlier one. Loads that go
// through an engine page do not consult it.
void WebView::failLoadsOfURL(const std::string& url, rt::Status error) {
  failures_.insert_or_assign(url, std::move(error));
}

// Records the script, then takes the first source there is: the page, this view's handler, the
// default handler, or "". With a page, a script that threw or got no answer in time also gives "",
// so callers cannot tell it from an empty result.
std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  scripts_.push_back(script);
  if (page_) return page_->evaluateScript(script).value_or("");
  if (scriptHandler_) return scriptHandler_(script);
  if (auto& fallback = defaultScript().handler) return fallback(script);
  return {};
}

void WebView::setDefaultScriptHandler(ScriptHandler handler) { defaultScript().handler = std::move(handler); }

// --- With an engine -------------------------------------------------------------------

std::shared_ptr<const Image> WebView::pageFrame() const { return page_ ? page_->frame() : nullptr; }

// Decides a navigation for the page and records it either way. The record holds no HTML, because
// the page passes only the request.
bool WebView::pageShouldStartLoad(const URLRequest& request, WebViewNavigationType type) {
  auto keep = sharedAs<WebView>();
  WebViewLoad load{request, type, std::nullopt, false};
  load.accepted = shouldLoad(request, type);
  loads_.push_back(load);
  // No start or failure report follows a refused navigation, so the flag has to be cleared here.
  if (!load.accepted) loadAsked_ = false;
  return load.accepted;
}

void WebView::pageDidStartLoad(const std::string& url) {
  auto keep = sharedAs<WebView>();
  loading_ = true;
  loadAsked_ = false;
  // Built from the address alone, so the method, headers and body of the original request are not
  // kept here.
  request_ = URLRequest::requestWithURL(url);
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::pageDidFinishLoad(const std::string& url) {
  auto keep = sharedAs<WebView>();
  loading_ = false;
  // Set again because the address reported at the end replaces the one from the start.
  request_ = URLRequest::requestWithURL(url);
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::pageDidFailLoad(const rt::Status& error) {
  auto keep = sharedAs<WebView>();
  loading_ = false;
  loadAsked_ = false;
  if (auto d = delegate()) d->webView(*this, error);
}

void WebView::pageDidDrawFrame() { setNeedsDisplay(); }

void WebView::boundsSizeDidChange(Size oldSize) {
  View::boundsSizeDidChange(oldSize);
  if (page_) page_->resize(bounds().size);
}

std::shared_ptr<View> WebView::hitTest(Point point, const std::shared_ptr<Event>& event) {
  auto hit = View::hitTest(point, event);
  // The page takes the touches the scroll view would.
  if (page_ && hit == scrollView_) return sharedAs<View>();
  return hit;
}

void WebView::drawContent(GraphicsContext& context) const {
  auto frame = pageFrame();
  if (!frame) return;
  context.drawImage(*frame, Point{0, 0});
}

void WebView::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!page_ || touches.empty()) return View::touchesBegan(touches, event);
  // Only the first touch is followed. touchStart_ stays put to measure the slop, while touchLast_
  // moves along with each scroll.
  touchStart_ = touchLast_ = touches.front()->locationInView(sharedAs<View>());
  dragging_ = false;
  tapped_ = false;
}

void WebView::touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!page_ || touches.empty()) return View::touchesMoved(touches, event);
  const Point at = touches.front()->locationInView(sharedAs<View>());
  // Once set, dragging stays on until the next touch begins, even if the finger comes back to
  // where it started.
  if (!dragging_ && std::hypot(at.x - touchStart_.x, at.y - touchStart_.y) > kWebDragSlop) dragging_ = true;
  if (!dragging_) return;
  // The first scroll includes the distance spent inside the slop. A finger down at y 100 and moved
  // to 96 does nothing; at 90 it has gone 10, and the page gets a delta of 10 because touchLast_
  // is still 100.
  page_->scroll(at, Point{touchLast_.x - at.x, touchLast_.y - at.y});
  touchLast_ = at;
}

void WebView::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) {
  if (!page_ || touches.empty()) return View::touchesEnded(touches, event);
  if (dragging_) {
    // A scroll without movement ends the page's scroll gesture.
    page_->scroll(touches.front()->locationInView(sharedAs<View>()), Point{0, 0});
    return;
  }
  // Set before the tap is handed over, so a focus report that follows from it finds the flag.
  tapped_ = true;
  page_->tap(touches.front()->locationInView(sharedAs<View>()));
}

void WebView::pageDidFocusEditable(bool editable) {
  auto keep = sharedAs<WebView>();
  if (!editable) {
    if (isFirstResponder()) resignFirstResponder();
    return;
  }
  // Only a person's tap brings the keyboard up, not a page focusing a field by itself.
  if (tapped_) becomeFirstResponder();
  // Each tap counts for one focus report; a later one needs a new tap to raise the keyboard.
  tapped_ = false;
}

bool WebView::takeFocus() {
  if (!page_) return false;
  // The page keeps the text: the buffer only ever holds one character, so a
  // backward delete always has something to send.
  buffer_.setText(" ");
  return isFirstResponder() || becomeFirstResponder();
}

// Turns an edit of the one-character buffer into keys for the page. The range is ignored, since it
// refers to the buffer and not to the page's text. An empty replacement is one backspace and
// exactly "\n" is Return, while longer text holding a line break is typed as it is.
bool WebView::applyEdit(rt::Range /*range*/, const std::string& replacement) {
  if (!page_) return false;
  if (replacement.empty()) {
    page_->pressBackspace();
  } else if (replacement == "\n") {
    page_->pressReturn();
  } else {
    page_->typeText(replacement);
  }
  return true;
}

std::string WebView::descriptionDetails() const {
  std::ostringstream os;
  os << " url='" << request_.url << "'";
  if (loading_) os << " loading";
  return os.str();
}

}  // namespace ui
