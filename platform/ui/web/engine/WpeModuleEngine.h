#pragma once

// WpeModuleEngine: WPE WebKit behind the web views, inside the web-engine
// module (WpeModule.h; the program reaches it through WpeEngine). The engine
// runs on a thread of its own with its own GLib main context, where every
// engine object is made, used and released; pages (WpePage) reach it by
// posting work there, and it reports to the views on the main queue. Frames
// come from the freedesktop backend's shared-memory export, so nothing needs
// a display or a GPU.
//
// One per process (shared()), made on first use and started with the first
// page. stop() closes every page, ends the engine's processes (waiting,
// bounded, until none is left) and its thread; it runs at exit too. The
// engine does not start again in a process once stopped (the web engine keeps
// the first thread it ran on).
//
// Thread-safe. A page asked for when the engine cannot start is nullptr (the
// view then records, as without an engine).

#include <functional>
#include <memory>

#include "platform/ui/web/engine/WpeModule.h"

namespace ui {

class WpeModuleEngine : public WpeModule, public std::enable_shared_from_this<WpeModuleEngine> {
 public:
  static std::shared_ptr<WpeModuleEngine> shared();

  std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) override;
  void clearWebsiteData() override;

  // Starts the engine's thread once; true while it runs.
  bool start() override;
  void stop() override;
  bool isRunning() const override;

  // Runs `work` on the engine's thread, in the order posted; dropped when the
  // engine is not running.
  void post(std::function<void()> work) override;

  struct State;
  WpeModuleEngine();
  ~WpeModuleEngine() override;

 private:
  void run();

  std::unique_ptr<State> state_;
};

}  // namespace ui
