#include "relations/search/SVURJoinGroupDataModel.h"

const std::vector<SVFieldKey<SVURJoinGroupDataModel>>& SVURJoinGroupDataModel::keyTable() {
  static const std::vector<SVFieldKey<SVURJoinGroupDataModel>> table{
      {"gId", &SVURJoinGroupDataModel::gId},
      {"gType", &SVURJoinGroupDataModel::gType},
      {"gName", &SVURJoinGroupDataModel::gName},
  };
  return table;
}
