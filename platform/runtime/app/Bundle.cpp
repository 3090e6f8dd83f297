/*
 * Finds resource files on disk and supplies the fixed identity values of the application. The
 * folder list is worked out on first use and kept, with folders from the environment ahead of the
 * one near the executable. A lookup first tries the name as a path under each folder, then falls
 * back to an index by bare file name, built on the first such miss. The mutex guards both caches,
 * and methods ending in Locked expect the caller to hold it.
 */
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/core/UntilExit.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>
#include <utility>


namespace rt {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIdentifier = "com.kelpa.client";
constexpr const char* kName = "Kelpa";
constexpr const char* kShortVersion = "2.0.0000";
constexpr const char* kBuildVersion = "1";

bool isFolder(const fs::path& p) {
  // The error_code form makes a missing or unreadable path count as no folder instead of throwing.
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::vector<fs::path> foldersFromEnvironment() {
  std::vector<fs::path> folders;
  const char* env = ::getenv("KELPA_RESOURCES");
  if (!env) return folders;
  std::string_view rest = env;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    // Without a colon the count is npos and the entry is all that remains. "/a::/b" yields "/a",
    // an empty entry that is skipped, and "/b".
    std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!entry.empty() && isFolder(fs::path(entry))) folders.emplace_back(entry);
  }
  return folders;
}

std::optional<fs::path> folderNextToExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  fs::path dir = exe.parent_path();
  // For /opt/app/bin/tool this tries /opt/app/bin, /opt/app and /opt. The count also ends the
  // climb at the root, whose parent is itself and never becomes empty.
  for (int up = 0; up <= 2 && !dir.empty(); ++up, dir = dir.parent_path()) {
    if (isFolder(dir / "resources")) return dir / "resources";
  }
  return std::nullopt;
}

}  // namespace

Bundle::Bundle()
    : resetHook_([this] {
        std::lock_guard lock(mutex_);
        resolved_ = false;
        folders_.clear();
        indexed_ = false;
        byFileName_.clear();
      }) {}

Bundle& Bundle::main() {
  return rt::untilExit<Bundle>();
}

void Bundle::resolveLocked() {
  if (resolved_) return;
  resolved_ = true;
  folders_ = foldersFromEnvironment();
  if (auto own = folderNextToExecutable()) folders_.push_back(*own);
  resetHook_.arm();
}

fs::path Bundle::resourcesRoot() {
  std::lock_guard lock(mutex_);
  resolveLocked();
  return folders_.empty() ? fs::path() : folders_.front();
}

std::vector<fs::path> Bundle::resourceFolders() {
  std::lock_guard lock(mutex_);
  resolveLocked();
  return folders_;
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) {
  if (name.empty()) return std::nullopt;
  // The type may come with or without its dot: "icon" with "png" or ".png" gives "icon.png".
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string fileName(name);
  if (!type.empty()) fileName.append(".").append(type);

  std::lock_guard lock(mutex_);
  resolveLocked();
  for (const fs::path& folder : folders_) {
    fs::path candidate = folder / fileName;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate;
  }
  // The index holds bare file names, so a name with a folder in it could not match there.
  if (fileName.find('/') != std::string::npos) return std::nullopt;
  return findByFileNameLocked(fileName);
}

std::optional<fs::path> Bundle::findByFileNameLocked(const std::string& fileName) {
  // Built once, so files added later are not found through it until the caches are reset. A folder
  // that cannot be opened adds nothing.
  if (!indexed_) {
    indexed_ = true;
    for (const fs::path& folder : folders_) {
      std::vector<std::pair<int, fs::path>> files;
      std::error_code ec;
      for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.emplace_back(it.depth(), it->path());
      }
      // Pairs sort by depth first and then by path, which makes the choice between equal names
      // independent of the order the disk lists them in.
      std::sort(files.begin(), files.end());
      // Earlier folders and shallower files win: only the first of a name is kept.
      for (auto& [depth, path] : files) byFileName_.emplace(path.filename().string(), path);
    }
  }
  auto it = byFileName_.find(fileName);
  if (it == byFileName_.end()) return std::nullopt;
  return it->second;
}

std::string Bundle::bundleIdentifier() const { return kIdentifier; }
std::string Bundle::version() const { return kShortVersion; }
std::string Bundle::buildVersion() const { return kBuildVersion; }

Json Bundle::infoDictionary() const {
  return Json{{"CFBundleIdentifier", kIdentifier},
              {"CFBundleName", kName},
              {"CFBundleShortVersionString", kShortVersion},
              {"CFBundleVersion", kBuildVersion}};
}

}  // namespace rt
