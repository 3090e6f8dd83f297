#pragma once

// SVSchoolInfo: a school record of the relation API: schoolId (an integer)
// and the texts schoolName, schoolAvatar, areaCode, phone and schoolMaster,
// each from the dictionary key of its name through the tolerant typed reads
// (a missing key gives 0 or ""). No reply fills it at present. A plain value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class SVSchoolInfo {
 public:
  // Fills the record from the dictionary and returns it.
  SVSchoolInfo& getDataFromJsonDictionary(const rt::Json& dict);
  // One record per element of a JSON array (none for anything else).
  static std::vector<std::shared_ptr<SVSchoolInfo>> getObjectFromJsonDictionaryArray(const rt::Json& array);

  std::int64_t schoolId = 0;
  std::string schoolName;
  std::string schoolAvatar;
  std::string areaCode;
  std::string phone;
  std::string schoolMaster;
};
