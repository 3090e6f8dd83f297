/*
 * Reads and writes a school through one table of key and member pairs, so both directions use the
 * same keys. The class list is handled apart from the table, because it is a nested list model.
 */
#include "relations/school/SVAddNewSchooModel.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

using AddSchoolField = SVField SVAddNewSchooModel::*;

const std::pair<const char*, AddSchoolField> kAddSchoolKeys[] = {
    {"schoolId", &SVAddNewSchooModel::schoolId},         {"areaCode", &SVAddNewSchooModel::areaCode},
    {"phone", &SVAddNewSchooModel::phone},               {"schoolAvatar", &SVAddNewSchooModel::schoolAvatar},
    {"schoolName", &SVAddNewSchooModel::schoolName},     {"schoolMaster", &SVAddNewSchooModel::schoolMaster},
};

}  // namespace

void SVAddNewSchooModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  for (const auto& [key, field] : kAddSchoolKeys) readField(dict, key, this->*field);
  // A new list is made on each read, so a repeated read replaces the classes, and a value that is
  // not an array leaves an empty list instead of null.
  classList = make<ClassListModels>();
  const rt::Json& list = rt::valueForKey(dict, "classList");
  if (list.is_array()) {
    for (const auto& entry : list) classList->addValueWithDictionary(entry);
  }
}

rt::Json SVAddNewSchooModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  for (const auto& [key, field] : kAddSchoolKeys) writeField(dict, key, this->*field);
  // The pointer is null until a dictionary has been read; the key is then left out.
  if (classList) dict["classList"] = classList->toArray();
  return dict;
}
