/*
 * Moves the four relation fields between a model, a dictionary and a database row, with the same
 * names as keys and columns.
 */
#include "relations/family/SVFamilyModel.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

void SVFamilyModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  RELATION_ID = rt::intValue(rt::valueForKey(dict, "RELATION_ID"));
  RELATION_SEX = rt::intValue(rt::valueForKey(dict, "RELATION_SEX"));
  FAMILY_ID = rt::intValue(rt::valueForKey(dict, "FAMILY_ID"));
  FAMILY_SEX = rt::intValue(rt::valueForKey(dict, "FAMILY_SEX"));
}

rt::Json SVFamilyModel::toDictionary() const {
  // Starting from the base dictionary keeps its entries beside the four added here.
  rt::Json dict = SVModel::toDictionary();
  dict["RELATION_ID"] = RELATION_ID;
  dict["RELATION_SEX"] = RELATION_SEX;
  dict["FAMILY_ID"] = FAMILY_ID;
  dict["FAMILY_SEX"] = FAMILY_SEX;
  return dict;
}

std::shared_ptr<SVFamilyModel> SVFamilyModel::getModelFromResultSet(const SQLiteResultSet& row) {
  RELATION_SEX = row.intForColumn("RELATION_SEX");
  RELATION_ID = row.intForColumn("RELATION_ID");
  FAMILY_SEX = row.intForColumn("FAMILY_SEX");
  FAMILY_ID = row.intForColumn("FAMILY_ID");
  // Returns this same object, not a copy, so each row needs its own model. The model must already
  // be owned by a shared_ptr, or shared_from_this throws.
  return std::static_pointer_cast<SVFamilyModel>(shared_from_this());
}
