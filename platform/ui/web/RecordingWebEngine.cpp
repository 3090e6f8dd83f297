/*
 * Stands in for a real engine by logging calls and keeping a browser-like history without fetching
 * or drawing. Loads, reloads and history steps meet in open(), which logs the call, extends the
 * history for new loads and queues the start and finish reports. The pages append to one log that
 * they share with the engine, so the entries outlive the page that made them.
 */
#include "platform/ui/web/RecordingWebEngine.h"

#include <utility>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/web/WebPage.h"

namespace ui {
namespace {

class RecordingWebPage : public WebPage {
 public:
  RecordingWebPage(std::weak_ptr<WebPageClient> client, std::shared_ptr<std::vector<std::string>> handedOver)
      : client_(std::move(client)), handedOver_(std::move(handedOver)) {}

  void load(const URLRequest& request) override { open("load " + request.url, request.url); }
  void loadHTML(const std::string& /*html*/, const std::string& baseURL) override {
    // An empty base is logged as "html " with nothing after it, while the history and the client
    // get "about:blank".
    open("html " + baseURL, baseURL.empty() ? "about:blank" : baseURL);
  }
  void reload() override {
    // Before the first load index_ is -1 and there is nothing to reload, so nothing is logged
    // either.
    if (index_ >= 0) open("reload", history_[static_cast<std::size_t>(index_)], false);
  }
  void stop() override {}
  void goBack() override { step("back", -1); }
  void goForward() override { step("forward", 1); }
  bool canGoBack() const override { return index_ > 0; }
  bool canGoForward() const override { return index_ + 1 < static_cast<long>(history_.size()); }

  std::optional<std::string> evaluateScript(const std::string& /*script*/) override { return std::string(); }
  void evaluateScript(const std::string& /*script*/, ScriptCompletion done) override {
    // Queued even though the answer is known, so that the completion does not run inside the
    // caller's own call.
    rt::mainQueue()->async([done = std::move(done)] { done(std::string()); });
  }

  void resize(Size /*size*/) override {}
  void tap(Point /*point*/) override {}
  void scroll(Point /*point*/, Point /*delta*/) override {}
  void typeText(const std::string& /*text*/) override {}
  void pressBackspace() override {}
  void pressReturn() override {}
  std::shared_ptr<const Image> frame() const override { return nullptr; }

 private:
  void open(std::string call, const std::string& url, bool remember = true) {
    handedOver_->push_back(std::move(call));
    if (remember) {
      // A new load drops the forward entries: with [a, b, c] and index_ 0, opening d leaves [a, d]
      // and index_ 1. For the first load, -1 + 1 keeps zero entries.
      history_.resize(static_cast<std::size_t>(index_ + 1));
      history_.push_back(url);
      index_ = static_cast<long>(history_.size()) - 1;
    }
    report(url);
  }
  void step(const char* call, long by) {
    const long to = index_ + by;
    // A step past either end does nothing and leaves no entry in the log.
    if (to < 0 || to >= static_cast<long>(history_.size())) return;
    index_ = to;
    open(call, history_[static_cast<std::size_t>(to)], false);
  }
  void report(const std::string& url) {
    // Captures the client and a copy of the address but not the page, so the report does not
    // depend on the page still existing.
    rt::mainQueue()->async([client = client_, url] {
      if (auto c = client.lock()) c->pageDidStartLoad(url);
      // Locked again because the client may have been released during the start report.
      if (auto c = client.lock()) c->pageDidFinishLoad(url);
    });
  }

  std::weak_ptr<WebPageClient> client_;
  std::shared_ptr<std::vector<std::string>> handedOver_;
  std::vector<std::string> history_;
  long index_ = -1;
};

}  // namespace

std::unique_ptr<WebPage> RecordingWebEngine::createPage(const std::weak_ptr<WebPageClient>& client, Size /*size*/) {
  return std::make_unique<RecordingWebPage>(client, handedOver_);
}

}  // namespace ui
