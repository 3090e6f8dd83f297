#pragma once

// The application bundle: where the resources the program ships (SQL scripts,
// template databases, pages, tables, sounds, images) are found, and the
// application's identity.
//
// Resource folders, searched in this order: each folder of the environment
// variable KELPA_RESOURCES (several may be given, separated by ':'), then the
// first of resources/, ../resources/ and ../../resources/ next to the
// executable. A resource is found by its relative path in a folder; failing
// that, a plain file name (no '/') is also found anywhere below a folder (the
// shallowest match, then the first in byte order), since the phone keeps all
// resources in one flat folder while the project groups them. That name index
// is built at the first such lookup; files added later are found by their
// relative path only.
//
// The identifier and the version are constants of this class: the values the
// application is shipped with (the bundle's information dictionary on the
// phone).
//
// Process-wide singleton, thread-safe; a reset (rt::Singletons) makes the next
// use read KELPA_RESOURCES again. Lookups answer nothing when a resource is
// missing; nothing throws.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

class Bundle {
 public:
  static Bundle& main();

  // The first resource folder; empty when no folder was found.
  std::filesystem::path resourcesRoot();
  // Every resource folder, in search order.
  std::vector<std::filesystem::path> resourceFolders();

  // The path of resource `name` of type `type` ("sql", or ".sql"). The type may
  // be empty, or already in the name ("KELPA.sql"); the name may hold
  // subfolders ("pages/rule").
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type = {});

  std::string bundleIdentifier() const;  // "com.kelpa.client"
  std::string version() const;           // short version, "2.0.0000"
  std::string buildVersion() const;      // build number, "1"
  // {"CFBundleIdentifier", "CFBundleName", "CFBundleShortVersionString", "CFBundleVersion"}
  Json infoDictionary() const;

 private:
  friend Bundle& rt::untilExit<Bundle>();
  Bundle();
  void resolveLocked();
  std::optional<std::filesystem::path> findByFileNameLocked(const std::string& fileName);

  std::mutex mutex_;  // guards everything below
  bool resolved_ = false;
  std::vector<std::filesystem::path> folders_;
  bool indexed_ = false;
  std::map<std::string, std::filesystem::path> byFileName_;
  ResetHook resetHook_;
};

}  // namespace rt
