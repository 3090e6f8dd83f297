#pragma once

// WpeEngine: WPE WebKit behind the web views. The engine runs on a thread of
// its own with its own GLib main context, where every engine object is made,
// used and released; pages (WpePage) reach it by posting work there, and it
// reports to the views on the main queue. Frames come from the freedesktop
// backend's shared-memory export, so nothing needs a display or a GPU.
//
// One per process (shared()), made on first use and started with the first
// page; installShared() makes the web views made from then on render with it.
// stop() closes every page, ends the engine's processes (waiting, bounded,
// until none is left) and its thread; it runs at exit too. The engine does not
// start again in a process once stopped (the web engine keeps the first
// thread it ran on).
//
// Thread-safe. A page asked for when the engine cannot start is nullptr (the
// view then records, as without an engine).

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/web/WebEngine.h"

namespace ui {

class WpeEngine : public WebEngine, public std::enable_shared_from_this<WpeEngine> {
 public:
  static std::shared_ptr<WpeEngine> shared();
  // Installs shared() as the engine of the web views (WebEngine::install).
  static void installShared();

  std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) override;
  void clearWebsiteData() override;

  // Starts the engine's thread once; true while it runs.
  bool start();
  void stop();
  bool isRunning() const;

  // Runs `work` on the engine's thread, in the order posted; dropped when the
  // engine is not running.
  void post(std::function<void()> work);

  // The process ids of the engine's processes that are children of this
  // process and still running.
  static std::vector<int> childProcesses();

  struct State;
  WpeEngine();
  ~WpeEngine() override;

 private:
  void run();

  std::unique_ptr<State> state_;
};

}  // namespace ui
