/*
 * Archives a school through one table of keys and text members that encoding and decoding share;
 * the class list is stored beside them as JSON.
 */
#include "relations/school/SchoolInfoModel.h"

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace {

using SchoolText = std::optional<std::string> SchoolInfoModel::*;

const std::pair<const char*, SchoolText> kSchoolInfoTexts[] = {
    {"schoolName", &SchoolInfoModel::schoolName}, {"schoolId", &SchoolInfoModel::schoolId},
    {"schoolAvatar", &SchoolInfoModel::schoolAvatar}, {"areaCode", &SchoolInfoModel::areaCode},
    {"phone", &SchoolInfoModel::phone}, {"schoolMaster", &SchoolInfoModel::schoolMaster},
};

}  // namespace

void SchoolInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  for (const auto& [key, field] : kSchoolInfoTexts) {
    // An unset text is not written, so decoding finds no key and gives an unset text again, not an
    // empty one.
    if (this->*field) coder.encodeString(key, *(this->*field));
  }
  coder.encodeJson("classList", classList);
}

void SchoolInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  for (const auto& [key, field] : kSchoolInfoTexts) {
    this->*field = coder.containsValueForKey(key) ? std::optional<std::string>(coder.decodeString(key)) : std::nullopt;
  }
  classList = coder.decodeJson("classList");
  // Anything but an array is replaced by an empty one, so after decoding classList can be walked
  // without a type check.
  if (!classList.is_array()) classList = rt::Json::array();
}
