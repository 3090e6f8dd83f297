#include "platform/ui/web/engine/WpeModuleEngine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/runtime/core/UntilExit.h"
#include "platform/ui/web/engine/WpeEngine.h"
#include "platform/ui/web/engine/WpePage.h"

namespace ui {

struct WpeModuleEngine::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool started = false;  // guarded by mutex
  bool running = false;  // guarded by mutex
  bool ready = false;    // the thread has set up; guarded by mutex
  std::deque<std::function<void()>> tasks;  // guarded by mutex
  bool drainScheduled = false;              // guarded by mutex
  bool held = false;  // tasks wait while the website data is cleared; guarded by mutex
  std::uint64_t holds = 0;  // how many holds were taken; guarded by mutex
  std::thread thread;

  // Engine thread only (set before `ready`):
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  WebKitWebContext* webContext = nullptr;
  std::vector<std::weak_ptr<WpePage::Core>> pages;
};

namespace {

// How long stop() waits for the engine's processes to end.
constexpr auto kChildrenWait = std::chrono::seconds(5);
constexpr auto kStartWait = std::chrono::seconds(10);
constexpr guint kClearWaitSeconds = 5;

struct SharedWpeEngine {
  std::mutex mutex;
  std::shared_ptr<WpeModuleEngine> engine;  // guarded by mutex; lives until exit
};

void stopSharedEngineAtExit() {
  auto& slot = rt::untilExit<SharedWpeEngine>();
  std::shared_ptr<WpeModuleEngine> engine;
  {
    std::lock_guard lock(slot.mutex);
    engine = slot.engine;
  }
  if (engine) engine->stop();
}

}  // namespace

WpeModuleEngine::WpeModuleEngine() : state_(std::make_unique<State>()) {}

WpeModuleEngine::~WpeModuleEngine() { stop(); }

std::shared_ptr<WpeModuleEngine> WpeModuleEngine::shared() {
  auto& slot = rt::untilExit<SharedWpeEngine>();
  std::lock_guard lock(slot.mutex);
  if (!slot.engine) {
    slot.engine = std::make_shared<WpeModuleEngine>();
    // Before the engine's own statics go, so nothing of it runs past exit.
    std::atexit(stopSharedEngineAtExit);
  }
  return slot.engine;
}

bool WpeModuleEngine::start() {
  std::unique_lock lock(state_->mutex);
  if (state_->started) return state_->running;
  state_->started = true;
  state_->thread = std::thread([this] { run(); });
  state_->changed.wait_for(lock, kStartWait, [&] { return state_->ready; });
  return state_->running;
}

bool WpeModuleEngine::isRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

void WpeModuleEngine::run() {
  State& s = *state_;
  s.context = g_main_context_new();
  // The engine takes the thread's default context as its own main loop.
  g_main_context_push_thread_default(s.context);
  wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
  const bool shm = wpe_fdo_initialize_shm();
  if (shm) {
    s.webContext = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(s.webContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    s.loop = g_main_loop_new(s.context, FALSE);
  }
  {
    std::lock_guard lock(s.mutex);
    s.ready = true;
    s.running = shm;
  }
  s.changed.notify_all();
  if (s.loop) {
    g_main_loop_run(s.loop);
    g_main_loop_unref(s.loop);
  }
  g_main_context_pop_thread_default(s.context);
  g_main_context_unref(s.context);
}

namespace {

// Schedules one idle source that drains the queue in order (the mutex held).
// It only reads the state, which outlives the thread. A task that holds the
// queue (held) leaves the rest of its batch queued for the next drain.
void scheduleDrain(WpeModuleEngine::State& s);

}  // namespace

void WpeModuleEngine::post(std::function<void()> work) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (!s.running) return;
  s.tasks.push_back(std::move(work));
  if (s.drainScheduled || s.held) return;
  scheduleDrain(s);
}

namespace {

void scheduleDrain(WpeModuleEngine::State& s) {
  s.drainScheduled = true;
  GSource* source = g_idle_source_new();
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto& state = *static_cast<WpeModuleEngine::State*>(data);
        std::deque<std::function<void()>> batch;
        {
          std::lock_guard inner(state.mutex);
          batch.swap(state.tasks);
          state.drainScheduled = false;
        }
        while (!batch.empty()) {
          auto task = std::move(batch.front());
          batch.pop_front();
          task();
          std::lock_guard inner(state.mutex);
          if (state.held) {
            state.tasks.insert(state.tasks.begin(), std::make_move_iterator(batch.begin()),
                               std::make_move_iterator(batch.end()));
            break;
          }
        }
        return G_SOURCE_REMOVE;
      },
      &s, nullptr);
  g_source_attach(source, s.context);
  g_source_unref(source);
}

// Ends hold number `hold` (the finished clear or its time-out, whichever
// comes first) and lets the queue drain again.
void releaseHold(WpeModuleEngine::State& state, std::uint64_t hold) {
  std::lock_guard lock(state.mutex);
  if (!state.held || state.holds != hold) return;
  state.held = false;
  if (!state.tasks.empty() && !state.drainScheduled) scheduleDrain(state);
}

struct ClearHold {
  WpeModuleEngine::State* state;
  std::uint64_t hold;
};

void websiteDataCleared(GObject* manager, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ClearHold> clear(static_cast<ClearHold*>(data));
  GError* error = nullptr;
  if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error)) {
    g_warning("the web engine kept some website data: %s", error ? error->message : "unknown failure");
    g_clear_error(&error);
  }
  releaseHold(*clear->state, clear->hold);
}

}  // namespace

void WpeModuleEngine::clearWebsiteData() {
  State& s = *state_;
  post([&s] {
    if (!s.webContext) return;
    std::uint64_t hold = 0;
    {
      std::lock_guard lock(s.mutex);
      s.held = true;
      hold = ++s.holds;
    }
    webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(s.webContext),
                                      WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, websiteDataCleared,
                                      new ClearHold{&s, hold});
    // A clear that never answers (its process gone) holds the queue no longer than this.
    GSource* timer = g_timeout_source_new_seconds(kClearWaitSeconds);
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          auto* clear = static_cast<ClearHold*>(data);
          releaseHold(*clear->state, clear->hold);
          return G_SOURCE_REMOVE;
        },
        new ClearHold{&s, hold}, [](gpointer data) { delete static_cast<ClearHold*>(data); });
    g_source_attach(timer, s.context);
    g_source_unref(timer);
  });
}

std::unique_ptr<WebPage> WpeModuleEngine::createPage(const std::weak_ptr<WebPageClient>& client, Size size) {
  if (!start()) return nullptr;
  auto core = std::make_shared<WpePage::Core>();
  core->client = client;
  core->size = size;
  post([this, core] {
    core->open(core, state_->webContext);
    auto& pages = state_->pages;
    std::erase_if(pages, [](const auto& page) { return page.expired(); });
    pages.push_back(core);
  });
  return std::make_unique<WpePage>(shared_from_this(), core);
}

void WpeModuleEngine::stop() {
  State& s = *state_;
  post([&s] {
    // From here on nothing more is taken: posts would reach a context that is about to go.
    {
      std::lock_guard lock(s.mutex);
      s.running = false;
    }
    for (const auto& weak : s.pages)
      if (auto core = weak.lock()) core->close(true);
    s.pages.clear();
    g_clear_object(&s.webContext);
    // The engine's processes end once their connections close; the loop
    // keeps turning until they are gone or the wait runs out.
    struct Wait {
      GMainLoop* loop;
      std::chrono::steady_clock::time_point deadline;
    };
    // Owned by the timeout source, freed by its destroy notify.
    auto* wait = new Wait{s.loop, std::chrono::steady_clock::now() + kChildrenWait};
    GSource* timer = g_timeout_source_new(20);
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          auto* w = static_cast<Wait*>(data);
          if (!WpeEngine::childProcesses().empty() && std::chrono::steady_clock::now() < w->deadline)
            return G_SOURCE_CONTINUE;
          g_main_loop_quit(w->loop);
          return G_SOURCE_REMOVE;
        },
        wait, [](gpointer data) { delete static_cast<Wait*>(data); });
    g_source_attach(timer, s.context);
    g_source_unref(timer);
  });
  if (s.thread.joinable() && s.thread.get_id() != std::this_thread::get_id()) s.thread.join();
  std::lock_guard lock(s.mutex);
  s.running = false;
  s.tasks.clear();
}

}  // namespace ui

// The module's entry point (WpeModule.h).
extern "C" __attribute__((visibility("default"))) ui::WpeModule* kelpa_wpe_module() {
  return ui::WpeModuleEngine::shared().get();
}
