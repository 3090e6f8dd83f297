#pragma once

// WebEngine: the web engine that web views render with, when one is
// installed. Without one (unit tests) a WebView records its loads and answers
// scripts from handlers; with one (the client, the run command, the engine's
// tests) it shows real pages. The engine lives in its own library
// (platform/ui/web/engine), linked only where pages render, and installs
// itself here.
//
// install() is process-wide and thread-safe; a reset (rt::Singletons) removes
// the installed engine, so a test installs it in its set-up. Views made
// before an install keep recording.

#include <memory>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class WebPage;
class WebPageClient;

class WebEngine {
 public:
  virtual ~WebEngine() = default;

  // A new, empty page of `size` points that reports to `client`.
  virtual std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) = 0;
  // Forgets what pages kept (cookies, storage, caches), so that a user who
  // signs out leaves no web session to the next one. Loads asked for after
  // it see none of it.
  virtual void clearWebsiteData() = 0;

  static void install(std::shared_ptr<WebEngine> engine);
  static std::shared_ptr<WebEngine> installed();
};

}  // namespace ui
