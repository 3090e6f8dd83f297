#include "relations/search/SVURMemberDataModel.h"

const std::vector<FieldKey<SVURMemberDataModel>>& SVURMemberDataModel::keyTable() {
  static const std::vector<FieldKey<SVURMemberDataModel>> table{
      {"avatar", &SVURMemberDataModel::avatar},
      {"isadmin", &SVURMemberDataModel::isadmin},
      {"userId", &SVURMemberDataModel::userId},
      {"userName", &SVURMemberDataModel::userName},
  };
  return table;
}
