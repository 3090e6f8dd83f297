#pragma once

// WebPage: one page of a real web engine behind a WebView, and WebPageClient,
// the web view's side that hears from it. The engine (WebEngine) makes pages;
// the web view owns its page and is its client.
//
// A page works asynchronously: loads, navigations and frames happen in the
// engine, and every client call arrives on the main queue. A navigation
// waits for the client's answer to pageShouldStartLoad; a refused one never
// starts. Only the main frame's loads are reported. Frames are premultiplied
// ARGB pixels at the page's scale, the newest kept by the page.
//
// Main thread only, except frame(), which any thread may call. Failures come
// as rt::Status values: NSURLErrorDomain codes for the network (-999 for a
// load cancelled by a newer one or by stop()), WebKitErrorDomain for loads the
// engine refused to show.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Status.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/web/URLRequest.h"

namespace ui {

class Image;
enum class WebViewNavigationType;

class WebPageClient {
 public:
  virtual ~WebPageClient() = default;
  virtual bool pageShouldStartLoad(const URLRequest& request, WebViewNavigationType type) = 0;
  virtual void pageDidStartLoad(const std::string& url) = 0;
  virtual void pageDidFinishLoad(const std::string& url) = 0;
  virtual void pageDidFailLoad(const rt::Status& error) = 0;
  // A new frame is ready (frame()).
  virtual void pageDidDrawFrame() = 0;
  // The page's focus went into (true) or out of (false) an element that takes typing.
  virtual void pageDidFocusEditable(bool editable) = 0;
};

class WebPage {
 public:
  using ScriptCompletion = std::function<void(const std::optional<std::string>& result)>;

  virtual ~WebPage() = default;

  virtual void load(const URLRequest& request) = 0;
  virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  // As of the last finished load.
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;

  // Runs `script` in the page and waits (bounded) for its value as text: ""
  // for undefined and null, nullopt when it threw or no answer came in time.
  virtual std::optional<std::string> evaluateScript(const std::string& script) = 0;
  // The same without waiting; `done` runs on the main queue.
  virtual void evaluateScript(const std::string& script, ScriptCompletion done) = 0;

  // The page's size in points.
  virtual void resize(Size size) = 0;
  // A finger's tap, a scroll by `delta` points (positive moves the content
  // up and left, as a finger dragged up does; a zero delta ends the scroll)
  // and typed keys, at points of the page.
  virtual void tap(Point point) = 0;
  virtual void scroll(Point point, Point delta) = 0;
  virtual void typeText(const std::string& text) = 0;
  virtual void pressBackspace() = 0;
  virtual void pressReturn() = 0;

  // The newest frame, nullptr before the first.
  virtual std::shared_ptr<const Image> frame() const = 0;
};

}  // namespace ui
