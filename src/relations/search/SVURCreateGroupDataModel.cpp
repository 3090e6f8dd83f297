/*
 * Reads and writes the data part of a group-creation reply. The flat fields go through the key
 * table, while the nested GroupEntity is handled by hand in both directions because the table
 * holds only plain fields.
 */
#include "relations/search/SVURCreateGroupDataModel.h"

#include "platform/runtime/values/JsonValue.h"

const std::vector<FieldKey<SVURCreateGroupDataModel>>& SVURCreateGroupDataModel::keyTable() {
  using M = SVURCreateGroupDataModel;
  static const std::vector<FieldKey<M>> table{
      {"QrCode", &M::QrCode},           {"GroupClassName", &M::GroupClassName},
      {"AuthType", &M::AuthType},       {"ID", &M::ID},
      {"GroupTypeID", &M::GroupTypeID}, {"GroupState", &M::GroupState},
      {"GroupClassDesc", &M::GroupClassDesc}, {"GroupClassLogo", &M::GroupClassLogo},
      {"SchoolID", &M::SchoolID},       {"CreateDate", &M::CreateDate},
      {"CreateUserID", &M::CreateUserID}, {"CreateUserName", &M::CreateUserName},
  };
  return table;
}

void SVURCreateGroupDataModel::initWithDictionary(const rt::Json& dict) {
  RelationKeyedModel::initWithDictionary(dict);
  GroupEntity = SVURCreateGroupGroupEntityModel::createWithDictionary(rt::valueForKey(dict, "GroupEntity"));
}

rt::Json SVURCreateGroupDataModel::toDictionary() const {
  // Starts from SVModel's dictionary, not the keyed base's, so that GroupEntity can be written
  // between the table's fields.
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "QrCode", QrCode);
  writeField(dict, "GroupClassName", GroupClassName);
  if (GroupEntity) dict["GroupEntity"] = GroupEntity->toDictionary();
  // Starts at 2 because entries 0 and 1, QrCode and GroupClassName, are written above; keep those
  // two first in the table.
  for (size_t i = 2; i < keyTable().size(); ++i) writeField(dict, keyTable()[i].key, this->*keyTable()[i].field);
  return dict;
}
