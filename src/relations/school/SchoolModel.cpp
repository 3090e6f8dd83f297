/*
 * Adds the school's id and name to the base model's dictionary form, with the base part handled
 * first in both directions.
 */
#include "relations/school/SchoolModel.h"

void SchoolModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  readField(dict, "schoolId", schoolId);
  readField(dict, "schoolName", schoolName);
}

rt::Json SchoolModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "schoolId", schoolId);
  writeField(dict, "schoolName", schoolName);
  return dict;
}
