#pragma once

// What the engine's tests share: the engine installed for the test's web
// views, waits on the main queue with a bound, and a delegate that logs what
// the engine reports.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/engine/WpeEngine.h"

namespace web_engine_test {

// Pages load in other processes: generous, since a loaded machine runs
// the sanitizer build.
inline constexpr std::chrono::milliseconds kPageWait{20000};

inline bool waitFor(const std::function<bool()>& condition) {
  return rt::RunLoop::main().runUntil(condition, kPageWait);
}

// Runs `script` in the view's page until it answers `expected`.
inline bool waitForScript(ui::WebView& view, const std::string& script, const std::string& expected) {
  return waitFor([&] { return view.stringByEvaluatingJavaScriptFromString(script) == expected; });
}

// Waits for a frame of the view's page with a pixel of `colour` at `point` (in points).
inline bool waitForPixel(ui::WebView& view, ui::Point point, ui::Rgba colour) {
  return waitFor([&] {
    auto frame = view.pageFrame();
    if (!frame) return false;
    const int x = static_cast<int>(point.x * frame->scale());
    const int y = static_cast<int>(point.y * frame->scale());
    return frame->pixelAt(x, y) == colour;
  });
}

class LoggingDelegate : public ui::WebViewDelegate {
 public:
  std::vector<std::string> log;
  std::vector<std::string> refusedPrefixes;
  bool webView(ui::WebView&, const ui::URLRequest& request, ui::WebViewNavigationType type) override {
    log.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    for (const auto& prefix : refusedPrefixes)
      if (request.url.starts_with(prefix)) return false;
    return true;
  }
  void webViewDidStartLoad(ui::WebView&) override { log.push_back("start"); }
  void webViewDidFinishLoad(ui::WebView& view) override { log.push_back("finish " + view.request().url); }
  void webView(ui::WebView&, const rt::Status& error) override {
    log.push_back("fail " + error.domain() + " " + std::to_string(error.code()));
  }
  bool saw(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

// Installs the engine for the views a test makes (a reset removes it).
inline void installEngine() {
  ui::WpeEngine::installShared();
  ASSERT_TRUE(ui::WpeEngine::shared()->start()) << "the web engine did not start";
}

}  // namespace web_engine_test
