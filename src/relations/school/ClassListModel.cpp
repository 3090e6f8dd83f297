/*
 * Reads and writes three class keys after the base model's own; both methods must name the same
 * keys for a class to survive a round trip.
 */
#include "relations/school/ClassListModel.h"

void ClassListModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  readField(dict, "classId", classId);
  readField(dict, "className", className_);
  readField(dict, "classAvatar", classAvatar);
}

rt::Json ClassListModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "classId", classId);
  writeField(dict, "className", className_);
  writeField(dict, "classAvatar", classAvatar);
  return dict;
}
