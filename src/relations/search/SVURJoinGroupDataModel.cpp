/*
 * Lists the three keys of a group-join answer for the keyed base, which reads and writes through
 * them.
 */
#include "relations/search/SVURJoinGroupDataModel.h"

const std::vector<FieldKey<SVURJoinGroupDataModel>>& SVURJoinGroupDataModel::keyTable() {
  static const std::vector<FieldKey<SVURJoinGroupDataModel>> table{
      {"gId", &SVURJoinGroupDataModel::gId},
      {"gType", &SVURJoinGroupDataModel::gType},
      {"gName", &SVURJoinGroupDataModel::gName},
  };
  return table;
}
