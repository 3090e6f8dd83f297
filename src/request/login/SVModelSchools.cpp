/*
 * Maps a school record to and from dictionaries and archives by walking tables that pair a key
 * with a member pointer. The ten-key table drives the dictionary methods, the seven-key table the
 * archive methods. Both readers unset the fields before filling them, so a reused object keeps
 * nothing from an earlier load.
 */
#include "request/login/SVModelSchools.h"

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

#include "platform/runtime/core/Object.h"

const SVFieldTable<SVModelSchool, 10>& SVModelSchool::keyTable() {
  static const SVFieldTable<SVModelSchool, 10> keys{{
      {"areaCode", &SVModelSchool::areaCode},
      {"phone", &SVModelSchool::phone},
      {"classList", &SVModelSchool::classList},
      {"schoolId", &SVModelSchool::schoolId},
      {"schoolAvatar", &SVModelSchool::schoolAvatar},
      {"schoolMaster", &SVModelSchool::schoolMaster},
      {"schoolName", &SVModelSchool::schoolName},
      {"className", &SVModelSchool::className_},
      {"classAvatar", &SVModelSchool::classAvatar},
      {"classId", &SVModelSchool::classId},
  }};
  return keys;
}

// Archives written before the class fields existed hold the same seven keys,
// each value as encodeJson wrote it; reading is by key, so they still read.
const SVFieldTable<SVModelSchool, 7>& SVModelSchool::archiveKeyTable() {
  // A key renamed or dropped here can no longer be read from archives already on the device.
  static const SVFieldTable<SVModelSchool, 7> keys{{
      {"schoolName", &SVModelSchool::schoolName},
      {"schoolId", &SVModelSchool::schoolId},
      {"schoolAvatar", &SVModelSchool::schoolAvatar},
      {"areaCode", &SVModelSchool::areaCode},
      {"phone", &SVModelSchool::phone},
      {"schoolMaster", &SVModelSchool::schoolMaster},
      {"classList", &SVModelSchool::classList},
  }};
  return keys;
}

void SVModelSchool::initWithDictionary(const rt::Json& dict) {
  SVModel::init();
  svSetFields(*this, keyTable(), std::nullopt);
  svReadFields(dict, *this, keyTable());
}

rt::Json SVModelSchool::toDictionary() const {
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, keyTable());
  return dict;
}

void SVModelSchool::encodeWithCoder(rt::KeyedArchiver& coder) const {
  for (const auto& entry : archiveKeyTable()) {
    // An unset field writes no key; initWithCoder then gets null for it and leaves it unset.
    if (const auto& value = this->*entry.field) coder.encodeJson(entry.key, *value);
  }
}

void SVModelSchool::initWithCoder(rt::KeyedUnarchiver& coder) {
  init();
  // Clears through the ten-key table, not the archive's: the loop below never touches className_,
  // classAvatar and classId, which would otherwise keep old values.
  svSetFields(*this, keyTable(), std::nullopt);
  for (const auto& entry : archiveKeyTable()) {
    rt::Json value = coder.decodeJson(entry.key);
    if (!value.is_null()) this->*entry.field = std::move(value);
  }
}

void SVModelSchools::registerClasses() {
  auto& registry = rt::ClassRegistry::shared();
  // The registered names equal what className() returns for each class.
  registry.registerClass<SVModelSchool>("SVModelSchool");
  registry.registerClass<SVModelSchools>("SVModelSchools");
}
