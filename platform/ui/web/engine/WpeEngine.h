#pragma once

// WpeEngine: WPE WebKit behind the web views, loaded when first needed. The
// engine itself lives in a module of its own (WpeModule.h, WpeModuleEngine):
// the first page asked for, or start(), loads it with dlopen and starts it,
// so a run that shows no page never loads WPE WebKit and the hundred-odd
// libraries it needs. Until then stop(), clearWebsiteData() and post() have
// nothing to act on, and isRunning() is false.
//
// One per process (shared()); installShared() makes the web views made from
// then on render with it. The module, once loaded, stays for the process; its
// engine runs on a thread of its own, is stopped at exit, and does not start
// again in a process once stopped.
//
// Thread-safe. A page asked for when the module cannot be loaded or the
// engine cannot start is nullptr (the view then records, as without an
// engine); a module that cannot be loaded is logged once.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/web/WebEngine.h"

namespace ui {

class WpeModule;

class WpeEngine : public WebEngine {
 public:
  static std::shared_ptr<WpeEngine> shared();
  // Installs shared() as the engine of the web views (WebEngine::install).
  static void installShared();

  std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) override;
  void clearWebsiteData() override;

  // Loads the module and starts the engine's thread once; true while it runs.
  bool start();
  void stop();
  bool isRunning() const;

  // Runs `work` on the engine's thread, in the order posted; dropped when the
  // engine is not running.
  void post(std::function<void()> work);

  // The process ids of the engine's processes that are children of this
  // process and still running.
  static std::vector<int> childProcesses();

  // Whether this process has loaded the module.
  static bool moduleLoaded();

 private:
  // The module's engine, loaded now when `load` (once per process); null
  // when it is not loaded.
  static WpeModule* module(bool load);
};

}  // namespace ui
