/*
 * Reads and writes one group of the hall's list, handing each competition in it to the nested
 * member list.
 */
#include "apps/competition/SVModelContest.h"

void SVModelContest::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  compName.reset();
  compType.reset();
  // A new list on each fill keeps earlier members from piling up, and it exists even when the
  // dictionary is unusable.
  compMembers = SVModel::make<CompMembersModels>();
  if (!dict.is_object()) return;
  readField(dict, "compName", compName);
  readField(dict, "compType", compType);
  if (auto members = dict.find("compMembers"); members != dict.end() && members->is_array()) {
    for (const auto& member : *members) compMembers->addValueWithDictionary(member);
  }
}

rt::Json SVModelContest::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "compName", compName);
  dict["compMembers"] = compMembers ? compMembers->toArray() : rt::Json::array();
  writeField(dict, "compType", compType);
  return dict;
}
