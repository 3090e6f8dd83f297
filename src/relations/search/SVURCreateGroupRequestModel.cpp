/*
 * Moves the ten form fields to and from a dictionary, with one key table serving both directions
 * so that reading and writing cannot drift apart.
 */
#include "relations/search/SVURCreateGroupRequestModel.h"

const SVFieldTable<SVURCreateGroupRequestModel, 10>& SVURCreateGroupRequestModel::keyTable() {
  using M = SVURCreateGroupRequestModel;
  static const SVFieldTable<M, 10> table{{
      {"groupname", &M::groupname},
      {"groupdesc", &M::groupdesc},
      {"groupperiod", &M::groupperiod},
      {"grouparea", &M::grouparea},
      {"grouptype", &M::grouptype},
      {"groupval", &M::groupval},
      {"groupcate", &M::groupcate},
      {"groupmoney", &M::groupmoney},
      {"schoolId", &M::schoolId},
      {"schoolName", &M::schoolName},
  }};
  return table;
}

void SVURCreateGroupRequestModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

rt::Json SVURCreateGroupRequestModel::toDictionary() const {
  // Starts from an empty object instead of SVModel::toDictionary(), which keeps the base model's
  // keys out of the form.
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, keyTable());
  return dict;
}
