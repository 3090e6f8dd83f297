#pragma once

// WpePage: one web view's page in WPE WebKit (a WebKitWebView on a
// shared-memory view backend). The WpePage object belongs to the web view on
// the main thread; its Core lives on the engine's thread, holds the engine's
// objects and outlives the page until the engine has let go of its backend.
// Only the engine's own sources include this header.

#include <wpe/webkit.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/web/WebPage.h"

struct wpe_view_backend_exportable_fdo;

namespace ui {

class WpeModuleEngine;

class WpePage : public WebPage {
 public:
  // The engine-thread side of a page.
  struct Core {
    std::weak_ptr<WebPageClient> client;
    Size size;
    double scale = 2;
    // Engine thread only:
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    bool failed = false;  // the running load failed; its end is not a finish
    // Any thread:
    mutable std::mutex frameMutex;
    std::shared_ptr<const Image> frame;  // guarded by frameMutex
    std::atomic<bool> canGoBack{false};
    std::atomic<bool> canGoForward{false};

    // Makes the engine's view in `context` (engine thread).
    void open(const std::shared_ptr<Core>& self, WebKitWebContext* context);
    // Lets go of the engine's view (engine thread); `endProcess` ends its
    // web process at once.
    void close(bool endProcess);
  };

  WpePage(std::shared_ptr<WpeModuleEngine> engine, std::shared_ptr<Core> core);
  ~WpePage() override;

  void load(const URLRequest& request) override;
  void loadHTML(const std::string& html, const std::string& baseURL) override;
  void reload() override;
  void stop() override;
  void goBack() override;
  void goForward() override;
  std::optional<std::string> evaluateScript(const std::string& script) override;
  void evaluateScript(const std::string& script, ScriptCompletion done) override;
  void resize(Size size) override;
  void tap(Point point) override;
  void scroll(Point point, Point delta) override;
  void typeText(const std::string& text) override;
  void pressBackspace() override;
  void pressReturn() override;
  std::shared_ptr<const Image> frame() const override;
  bool canGoBack() const override { return core_->canGoBack; }
  bool canGoForward() const override { return core_->canGoForward; }

 private:
  // Runs `work` with the engine's view on the engine's thread, if it is open.
  void withView(std::function<void(Core& core)> work);

  std::shared_ptr<WpeModuleEngine> engine_;
  std::shared_ptr<Core> core_;
};

}  // namespace ui
