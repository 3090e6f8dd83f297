#pragma once

// RecordingWebEngine: a web engine that shows nothing and records what web
// views hand it, for tests of the screens that open pages: installed
// (WebEngine::install) before the screens are made, every web view then runs
// as on the real engine, and handedOver() is what crossed into the engine, in
// order, from all its pages: "load <address>", "html <base address>",
// "reload", "back", "forward". An address the web view refused never
// appears.
//
// Its pages report each load as started and finished on the next turn of the
// main queue, as a page that loaded at once; a link the page follows
// (WebView::clickLink with an engine) is asked of the web view first, as the
// real engine asks. Scripts give "". Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/web/WebEngine.h"

namespace ui {

class RecordingWebEngine : public WebEngine {
 public:
  std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) override;
  void clearWebsiteData() override {}

  const std::vector<std::string>& handedOver() const { return *handedOver_; }

 private:
  std::shared_ptr<std::vector<std::string>> handedOver_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace ui
