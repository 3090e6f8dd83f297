/*
 * Turns environment values into an absolute data folder, and a phone's name into an owner-only
 * home beneath it. dataFolder only computes a path and touches no disk; prepare takes such a path
 * from its caller, checks the name and makes each level from the top down. No state is kept
 * between calls.
 */
#include "tools/run/PhoneHome.h"

#include <cstdlib>
#include <filesystem>

#include "tools/run/PrivateFiles.h"

namespace run {

// An empty or relative value falls through to the next name: XDG_DATA_HOME=data with HOME=/home/u
// gives /home/u/.local/share/kelpa. KELPA_DATA_HOME is used as it stands, with nothing appended.
std::optional<std::string> PhoneHome::dataFolder(const std::map<std::string, std::string>& environment) {
  auto value = [&](const char* name) -> std::string {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
  };
  // Relative values are ignored, as the data-folder convention says.
  if (const auto own = value("KELPA_DATA_HOME"); !own.empty() && own.front() == '/') return own;
  if (const auto xdg = value("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/kelpa";
  if (const auto home = value("HOME"); !home.empty() && home.front() == '/') return home + "/.local/share/kelpa";
  return std::nullopt;
}

std::optional<std::string> PhoneHome::dataFolder() {
  std::map<std::string, std::string> environment;
  for (const char* name : {"KELPA_DATA_HOME", "XDG_DATA_HOME", "HOME"}) {
    // getenv answers null for an unset name, and a string cannot be built from null, so unset
    // names stay out of the map.
    if (const char* value = std::getenv(name)) environment[name] = value;
  }
  return dataFolder(environment);
}

bool PhoneHome::validName(const std::string& name) {
  // Refusing a leading dot rules out "." and "..". As '/' is not an allowed character either, the
  // name stays a single folder directly under phones/.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

rt::Result<std::string> PhoneHome::prepare(const std::string& dataFolder, const std::string& name, bool fresh) {
  // Checked before anything else, because with fresh the path built from this name goes to
  // remove_all.
  if (!validName(name)) return rt::Status::Error("run.phone", 1, "\"" + name + "\" cannot name a phone");
  // Each level gets its own call, since makePrivateFolder sets 0700 on the last folder of its path
  // only.
  if (auto made = makePrivateFolder(dataFolder); !made.ok()) return made;
  if (auto made = makePrivateFolder(dataFolder + "/phones"); !made.ok()) return made;
  const std::string home = dataFolder + "/phones/" + name;
  if (fresh) {
    std::error_code error;
    // A home that does not exist yet is no error here, so fresh also works on a phone's first run.
    std::filesystem::remove_all(home, error);
    if (error) return rt::Status::Error("run.phone", 2, "cannot clear " + home + ": " + error.message());
  }
  if (auto made = makePrivateFolder(home); !made.ok()) return made;
  return home;
}

}  // namespace run
