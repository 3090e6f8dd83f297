#pragma once

// SVSortWithPinYin: groups schools under an A-Z index by the pinyin initial of
// their names. A school is kept when it has a name and an id; its key is the
// upper-case initial of the first character (a Chinese character's pinyin
// initial, a Latin letter itself, "#" for anything else, compatibility
// ideographs included). Keys come in alphabetical order with "#" last; each
// section is sorted by name with the collator.
//
// Stateless; any thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

struct SchoolInfoModel {
  std::string schoolId;
  std::string schoolName;
};

class SVSortWithPinYin {
 public:
  struct Sorted {
    std::vector<std::string> keys;
    std::vector<std::vector<SchoolInfoModel>> sections;
  };

  // Sort type 0: `list` holds school dictionaries ("schoolId", "schoolName").
  Sorted sortArrayUsePinYinWithArray(const rt::Json& list) const;
  // The initial of a name (lower case for Chinese, as typed for Latin), or nothing for an empty name.
  static std::optional<std::string> getFirstLetterWithSchool(const std::string& schoolName);
};
