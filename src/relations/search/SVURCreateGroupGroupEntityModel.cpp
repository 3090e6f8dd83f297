/*
 * Supplies the table of keys and member pointers through which the keyed base reads and writes the
 * group part, so a new field needs an entry here too.
 */
#include "relations/search/SVURCreateGroupGroupEntityModel.h"

const std::vector<FieldKey<SVURCreateGroupGroupEntityModel>>& SVURCreateGroupGroupEntityModel::keyTable() {
  // Built once on the first call; being static, it stays valid for callers holding the returned
  // reference.
  static const std::vector<FieldKey<SVURCreateGroupGroupEntityModel>> table{
      {"PeriodID", &SVURCreateGroupGroupEntityModel::PeriodID},
      {"GroupAreaID", &SVURCreateGroupGroupEntityModel::GroupAreaID},
      {"GroupTotal", &SVURCreateGroupGroupEntityModel::GroupTotal},
      {"IsRecommend", &SVURCreateGroupGroupEntityModel::IsRecommend},
      {"GroupPraise", &SVURCreateGroupGroupEntityModel::GroupPraise},
      {"GroupLabel", &SVURCreateGroupGroupEntityModel::GroupLabel},
      {"GroupMoney", &SVURCreateGroupGroupEntityModel::GroupMoney},
      {"GID", &SVURCreateGroupGroupEntityModel::GID},
      {"GroupSize", &SVURCreateGroupGroupEntityModel::GroupSize},
  };
  return table;
}
