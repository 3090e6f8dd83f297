#pragma once

// SVSortPinYin: groups named records by the initial of their name: a first
// character in U+4E00..U+9FA5 or U+F900..U+FA2D takes the table's letter
// ('#' outside the table), a Latin letter itself, anything else '#'. Keys are
// the initials upper-cased, A to Z then "#"; each group sorted by name in
// Chinese collation. Records without a name take no part. Thread-safe.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/ModelObject.h"

class SVSortPinYin {
 public:
  struct Sorted {
    std::vector<std::string> keys;
    std::vector<std::vector<std::shared_ptr<ModelObject>>> groups;  // groups[i] holds key i
  };

  // The record's "userName" (from its dictionary form); nothing when missing.
  static std::optional<std::string> userNameOf(const ModelObject& record);
  // The initial of the record's name in its own case; nothing for an empty name.
  std::optional<std::string> getFirstStrWith(const ModelObject& record) const;
  // The same rule on a name.
  static std::optional<std::string> initialOfName(const std::string& name);
  Sorted sortArrayUsePinYinWithArray(const std::vector<std::shared_ptr<ModelObject>>& records) const;
};
