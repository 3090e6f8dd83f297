/*
 * Forwards the web engine's calls to a module opened at run time, so the process pays for the
 * module only once a page or a start is asked for. Calls that need a live engine pass true to
 * module() and may load it; the rest pass false and do nothing, or answer false, while it is
 * absent. The loaded module is process-wide state behind a mutex, separate from the shared
 * WpeEngine object. The process scan at the end uses only /proc and needs no module.
 */
#include "platform/ui/web/engine/WpeEngine.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/runtime/core/SharedLibrary.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/engine/WpeModule.h"

namespace ui {

namespace {

constexpr const char* kEngineProcessDir = "wpe-webkit";

struct SharedWpeEngine {
  std::mutex mutex;
  std::shared_ptr<WpeEngine> engine;  // guarded by mutex; lives until exit
};

struct LoadedModule {
  std::mutex mutex;
  // Tells "not tried yet" from "tried and failed", since module is null in both cases.
  bool tried = false;            // guarded by mutex
  WpeModule* module = nullptr;   // guarded by mutex; the module's, until exit
};

}  // namespace

std::shared_ptr<WpeEngine> WpeEngine::shared() {
  auto& slot = rt::untilExit<SharedWpeEngine>();
  std::lock_guard lock(slot.mutex);
  if (!slot.engine) slot.engine = std::make_shared<WpeEngine>();
  return slot.engine;
}

void WpeEngine::installShared() { WebEngine::install(shared()); }

WpeModule* WpeEngine::module(bool load) {
  auto& loaded = rt::untilExit<LoadedModule>();
  std::lock_guard lock(loaded.mutex);
  if (loaded.tried || !load) return loaded.module;
  // Set before the attempt, so a failure is final: later calls return null without opening or
  // logging again.
  loaded.tried = true;
  // Kept for the process: the engine's thread and its exit handler live in it.
  auto library = rt::SharedLibrary::open(KELPA_WPE_MODULE);
  WpeModuleEntry entry = nullptr;
  const rt::Status status = library.ok() ? library->resolve(kWpeModuleEntry, entry) : library.status();
  if (!status.ok()) {
    rt::Log::error("the web engine cannot be loaded: {}", status.toString());
    return nullptr;
  }
  loaded.module = entry();
  return loaded.module;
}

bool WpeEngine::moduleLoaded() { return module(false) != nullptr; }

std::unique_ptr<WebPage> WpeEngine::createPage(const std::weak_ptr<WebPageClient>& client, Size size) {
  // The lock in module() is released by now, so a slow engine start does not block other callers
  // of module().
  auto* engine = module(true);
  return engine ? engine->createPage(client, size) : nullptr;
}

void WpeEngine::clearWebsiteData() {
  if (auto* engine = module(false)) engine->clearWebsiteData();
}

bool WpeEngine::start() {
  auto* engine = module(true);
  return engine && engine->start();
}

void WpeEngine::stop() {
  if (auto* engine = module(false)) engine->stop();
}

bool WpeEngine::isRunning() const {
  auto* engine = module(false);
  return engine && engine->isRunning();
}

void WpeEngine::post(std::function<void()> work) {
  if (auto* engine = module(false)) engine->post(std::move(work));
}

std::vector<int> WpeEngine::childProcesses() {
  std::vector<int> children;
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the directory listing and this read; it is then skipped.
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const auto close = line.rfind(')');
    // Searching from the end copes with a name like "a) b": "812 (a) b) S 77" leaves " S 77", so
    // state is S and parent is 77.
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    // A zombie has already ended and only awaits reaping; counting it would keep the module's
    // stop() waiting until its deadline.
    if (parent != self || state == 'Z') continue;
    std::error_code linkError;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError).string();
    // The path check leaves out the program's other children; an unreadable link gives an empty
    // path, which does not match.
    if (exe.find(kEngineProcessDir) != std::string::npos) children.push_back(std::stoi(name));
  }
  return children;
}

}  // namespace ui
