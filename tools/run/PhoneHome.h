#pragma once

// PhoneHome: where the run command keeps a phone between runs, as a phone
// keeps its data: in the user's data folder ($XDG_DATA_HOME/kelpa, else
// ~/.local/share/kelpa; KELPA_DATA_HOME overrides both), one home per phone
// under phones/: "default" for the phone a person signs in on by hand, and one
// per demo account the run signs in itself (--account NAME). Folders are
// owner-only: a phone's home holds its user's password and messages.

#include <map>
#include <optional>
#include <string>

#include "platform/runtime/core/Status.h"

namespace run {

class PhoneHome {
 public:
  static constexpr const char* kDefaultPhone = "default";

  // The data folder from these environment values (names to values); nothing
  // when none of them gives one.
  static std::optional<std::string> dataFolder(const std::map<std::string, std::string>& environment);
  // The same from the process's environment.
  static std::optional<std::string> dataFolder();

  // Whether `name` may name a phone's folder: letters, digits, '-', '_' and
  // '.', not starting with '.', at most 64 characters.
  static bool validName(const std::string& name);

  // The home of the named phone under the data folder, made owner-only;
  // with `fresh`, whatever the phone kept is removed first.
  static rt::Result<std::string> prepare(const std::string& dataFolder, const std::string& name, bool fresh);
};

}  // namespace run
