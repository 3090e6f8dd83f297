#include "platform/ui/web/WebView.h"

#include <sstream>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {
namespace {

struct DefaultScript {
  WebView::ScriptHandler handler;
  rt::ResetHook hook{[this] { handler = nullptr; }};
};

DefaultScript& defaultScript() {
  auto& d = rt::untilExit<DefaultScript>();
  d.hook.arm();
  return d;
}

}  // namespace

void WebView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  scrollView_ = make<ScrollView>(bounds());
  scrollView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  addSubview(scrollView_);
}

void WebView::loadRequest(const URLRequest& request) {
  if (startLoad(request, WebViewNavigationType::Other)) remember(loads_.back());
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  URLRequest request = URLRequest::requestWithURL(baseURL.empty() ? "about:blank" : baseURL);
  if (startLoad(request, WebViewNavigationType::Other, html)) remember(loads_.back());
}

void WebView::clickLink(const std::string& url) {
  if (startLoad(URLRequest::requestWithURL(url), WebViewNavigationType::LinkClicked))
    remember(loads_.back());
}

void WebView::submitForm(const URLRequest& request) {
  if (startLoad(request, WebViewNavigationType::FormSubmitted)) remember(loads_.back());
}

void WebView::reload() {
  if (historyIndex_ < 0) return;
  const auto entry = history_[static_cast<std::size_t>(historyIndex_)];
  startLoad(entry.request, WebViewNavigationType::Reload, entry.html);
}

void WebView::goBack() {
  if (!canGoBack()) return;
  const auto entry = history_[static_cast<std::size_t>(historyIndex_ - 1)];
  if (startLoad(entry.request, WebViewNavigationType::BackForward, entry.html)) --historyIndex_;
}

void WebView::goForward() {
  if (!canGoForward()) return;
  const auto entry = history_[static_cast<std::size_t>(historyIndex_ + 1)];
  if (startLoad(entry.request, WebViewNavigationType::BackForward, entry.html)) ++historyIndex_;
}

void WebView::remember(const WebViewLoad& load) {
  history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
  history_.push_back(load);
  historyIndex_ = static_cast<long>(history_.size()) - 1;
}

bool WebView::startLoad(const URLRequest& request, WebViewNavigationType type,
                        std::optional<std::string> html) {
  auto keep = weak_from_this().lock();
  WebViewLoad load{request, type, std::move(html), false};
  auto d = delegate();
  if (d && !d->webView(*this, request, type)) {
    loads_.push_back(std::move(load));
    return false;
  }
  load.accepted = true;
  loads_.push_back(std::move(load));
  cancelRunningLoad();
  request_ = request;
  loading_ = true;
  long generation = ++generation_;
  if (d) d->webViewDidStartLoad(*this);
  rt::mainQueue()->async(rt::weakCallback(std::weak_ptr<WebView>(sharedAs<WebView>()),
                                          [generation](WebView& view) { view.finishLoad(generation); }));
  return true;
}

void WebView::finishLoad(long generation) {
  if (generation != generation_ || !loading_) return;
  loading_ = false;
  auto d = delegate();
  if (!d) return;
  auto failure = failures_.find(request_.url);
  if (failure != failures_.end()) d->webView(*this, failure->second);
  else d->webViewDidFinishLoad(*this);
}

void WebView::cancelRunningLoad() {
  if (!loading_) return;
  loading_ = false;
  ++generation_;
  if (auto d = delegate())
    d->webView(*this, rt::Status::Error(kErrorDomain, kCancelledErrorCode, "cancelled"));
}

void WebView::stopLoading() { cancelRunningLoad(); }

void WebView::failLoadsOfURL(const std::string& url, rt::Status error) {
  failures_.insert_or_assign(url, std::move(error));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  scripts_.push_back(script);
  if (scriptHandler_) return scriptHandler_(script);
  if (auto& fallback = defaultScript().handler) return fallback(script);
  return {};
}

void WebView::setDefaultScriptHandler(ScriptHandler handler) { defaultScript().handler = std::move(handler); }

std::string WebView::descriptionDetails() const {
  std::ostringstream os;
  os << " url='" << request_.url << "'";
  if (loading_) os << " loading";
  return os.str();
}

}  // namespace ui
