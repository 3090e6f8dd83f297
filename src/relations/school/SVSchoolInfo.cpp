/*
 * Turns JSON school records into plain values; the array form makes a new record for each element
 * and fills it through the dictionary form.
 */
#include "relations/school/SVSchoolInfo.h"

#include "platform/runtime/values/JsonValue.h"

// Every field is overwritten, so a record that is filled again keeps nothing of its earlier
// content.
SVSchoolInfo& SVSchoolInfo::getDataFromJsonDictionary(const rt::Json& dict) {
  schoolId = rt::longLongValue(rt::valueForKey(dict, "schoolId"));
  schoolName = rt::stringValue(rt::valueForKey(dict, "schoolName"));
  schoolAvatar = rt::stringValue(rt::valueForKey(dict, "schoolAvatar"));
  areaCode = rt::stringValue(rt::valueForKey(dict, "areaCode"));
  phone = rt::stringValue(rt::valueForKey(dict, "phone"));
  schoolMaster = rt::stringValue(rt::valueForKey(dict, "schoolMaster"));
  return *this;
}

std::vector<std::shared_ptr<SVSchoolInfo>> SVSchoolInfo::getObjectFromJsonDictionaryArray(const rt::Json& array) {
  std::vector<std::shared_ptr<SVSchoolInfo>> schools;
  if (!array.is_array()) return schools;
  // Elements are not filtered, so the result has the length and order of the array.
  for (const auto& entry : array) {
    auto school = std::make_shared<SVSchoolInfo>();
    school->getDataFromJsonDictionary(entry);
    schools.push_back(std::move(school));
  }
  return schools;
}
