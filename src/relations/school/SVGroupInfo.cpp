/*
 * Maps a group record to and from JSON through one static table that clearing, reading and writing
 * share. A new key therefore needs a member, a row and a larger table size.
 */
#include "relations/school/SVGroupInfo.h"

const SVFieldTable<SVGroupInfo, 14>& SVGroupInfo::keyTable() {
  static const SVFieldTable<SVGroupInfo, 14> table{{
      {"areaCode", &SVGroupInfo::areaCode},
      {"phone", &SVGroupInfo::phone},
      {"classList", &SVGroupInfo::classList},
      {"schoolId", &SVGroupInfo::schoolId},
      {"schoolAvatar", &SVGroupInfo::schoolAvatar},
      {"schoolMaster", &SVGroupInfo::schoolMaster},
      {"schoolName", &SVGroupInfo::schoolName},
      {"className", &SVGroupInfo::className_},
      {"classAvatar", &SVGroupInfo::classAvatar},
      {"classId", &SVGroupInfo::classId},
      {"qunType", &SVGroupInfo::qunType},
      {"memberCount", &SVGroupInfo::memberCount},
      {"members", &SVGroupInfo::members},
      {"qmembers", &SVGroupInfo::qmembers},
  }};
  return table;
}

void SVGroupInfo::initWithDictionary(const rt::Json& dict) {
  // The base init runs here, not the base dictionary read. The table fields are then cleared
  // before reading, so no value of an earlier read can remain when the new dictionary lacks its
  // key.
  SVModel::init();
  svSetFields(*this, keyTable(), std::nullopt);
  svReadFields(dict, *this, keyTable());
}

rt::Json SVGroupInfo::toDictionary() const {
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, keyTable());
  return dict;
}
