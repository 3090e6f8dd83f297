/*
 * Writes and reads the record through one table that pairs each key with a member pointer, so both
 * directions use the same names.
 */
#include "relations/screens/classinfo/SVMSclassInfoModel.h"

#include <array>
#include <utility>

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace {

using ClassInfoField = std::optional<std::string> SVMSclassInfoModel::*;

// A new field needs a row here and a larger count. A count above the number of rows would leave
// null entries at the end, and a renamed key no longer finds values stored under the old one.
const std::array<std::pair<const char*, ClassInfoField>, 15>& classInfoModelKeys() {
  static const std::array<std::pair<const char*, ClassInfoField>, 15> keys{{
      {"className", &SVMSclassInfoModel::className_},
      {"classAvatar", &SVMSclassInfoModel::classAvatar},
      {"memberCount", &SVMSclassInfoModel::memberCount},
      {"classMemberNum", &SVMSclassInfoModel::classMemberNum},
      {"classId", &SVMSclassInfoModel::classId},
      {"qunType", &SVMSclassInfoModel::qunType},
      {"periodId", &SVMSclassInfoModel::periodId},
      {"periodName", &SVMSclassInfoModel::periodName},
      {"gradeName", &SVMSclassInfoModel::gradeName},
      {"roomUserName", &SVMSclassInfoModel::roomUserName},
      {"roomUserID", &SVMSclassInfoModel::roomUserID},
      {"schoolId", &SVMSclassInfoModel::schoolId},
      {"schoolNanme", &SVMSclassInfoModel::schoolNanme},
      {"owner", &SVMSclassInfoModel::owner},
      {"ownerName", &SVMSclassInfoModel::ownerName},
  }};
  return keys;
}

}  // namespace

void SVMSclassInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  for (const auto& [key, field] : classInfoModelKeys()) {
    // An empty string counts as set and is written.
    if (this->*field) coder.encodeString(key, *(this->*field));
  }
}

void SVMSclassInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  for (const auto& [key, field] : classInfoModelKeys()) {
    // Assigned in both cases, so a value held before decoding is cleared when its key is absent.
    this->*field = coder.containsValueForKey(key) ? std::optional<std::string>(coder.decodeString(key)) : std::nullopt;
  }
}
