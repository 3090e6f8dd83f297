/*
 * Every accessor goes through folder(), which under the mutex settles the root once, joins the
 * relative name to it and creates the directory when that name is first asked for. The settled
 * root and the names already made stay cached until setRoot() or a reset clears them, so paths
 * handed out earlier keep pointing into the old root.
 */
#include "platform/runtime/app/Home.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace fs = std::filesystem;

namespace {

// An empty HOME counts as unset; the password database comes next, then the temporary folder.
fs::path userHomeFolder() {
  if (const char* home = ::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  std::error_code ec;
  return fs::temp_directory_path(ec);
}

fs::path absoluteNormal(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal();
}

}  // namespace

Home::Home()
    : resetHook_([this] {
        std::lock_guard lock(mutex_);
        chosenRoot_.reset();
        root_.reset();
        made_.clear();
      }) {}

Home& Home::shared() {
  return rt::untilExit<Home>();
}

void Home::setRoot(const fs::path& root) {
  Home& home = shared();
  std::lock_guard lock(home.mutex_);
  home.chosenRoot_ = absoluteNormal(root);
  home.root_.reset();
  // The names in made_ are relative to the root, so under a new root each folder must be created
  // again.
  home.made_.clear();
  home.resetHook_.arm();
}

fs::path Home::root() { return folder(""); }
fs::path Home::documents() { return folder("Documents"); }
fs::path Home::library() { return folder("Library"); }
fs::path Home::caches() { return folder("Library/Caches"); }
fs::path Home::tmp() { return folder("tmp"); }

fs::path Home::folder(const std::string& relative) {
  std::lock_guard lock(mutex_);
  resolveRootLocked();
  fs::path path = relative.empty() ? *root_ : *root_ / relative;
  // The name is recorded before the attempt, so a failed creation is logged once and not retried
  // until made_ is cleared.
  if (made_.insert(relative).second) {
    // Owner-only, an existing folder tightened too: nobody else reaches what the home holds.
    Status made = Files::createPrivateDirectory(path);
    if (!made.ok()) Log::error("application home: {}", made.toString());
  }
  return path;
}

void Home::resolveRootLocked() {
  if (root_) return;
  if (chosenRoot_) {
    root_ = *chosenRoot_;
  } else if (const char* env = ::getenv("KELPA_HOME"); env && *env) {
    root_ = absoluteNormal(env);
  } else {
    root_ = userHomeFolder() / ".kelpa" / "home";
  }
  resetHook_.arm();
}

}  // namespace rt
