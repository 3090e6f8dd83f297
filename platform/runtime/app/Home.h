#pragma once

// The application home: the one root folder under which the program keeps all
// its files, laid out as on the phone (Documents/, Library/, Library/Caches/,
// tmp/). The root is, in this order: the folder given to setRoot() (the command
// line), the environment variable KELPA_HOME, or $HOME/.kelpa/home. A relative
// root is taken from the working directory at the first use.
//
// Process-wide singleton, thread-safe. Each folder is created (with its
// parents) the first time it is asked for, owner-only (0700) whatever the
// umask, and an existing one is tightened to 0700; a folder that cannot be
// created is logged and its path returned all the same, as the platform does. A reset
// (rt::Singletons) forgets the root and the setRoot() choice, so the next use
// reads KELPA_HOME again.

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

class Home {
 public:
  static Home& shared();

  // Chooses the root for the rest of the run (until a reset).
  static void setRoot(const std::filesystem::path& root);

  std::filesystem::path root();
  std::filesystem::path documents();  // root/Documents
  std::filesystem::path library();    // root/Library
  std::filesystem::path caches();     // root/Library/Caches
  std::filesystem::path tmp();        // root/tmp

 private:
  friend Home& rt::untilExit<Home>();
  Home();
  // The folder root/relative, created on its first use since the last reset.
  std::filesystem::path folder(const std::string& relative);
  void resolveRootLocked();

  std::mutex mutex_;  // guards everything below
  std::optional<std::filesystem::path> chosenRoot_;
  std::optional<std::filesystem::path> root_;
  std::set<std::string> made_;
  ResetHook resetHook_;
};

}  // namespace rt
