/*
 * Lists the five person keys for the keyed base; isFriend has no entry, so it must be set
 * separately.
 */
#include "relations/search/SVURMayKonwDataModel.h"

const std::vector<FieldKey<SVURMayKonwDataModel>>& SVURMayKonwDataModel::keyTable() {
  static const std::vector<FieldKey<SVURMayKonwDataModel>> table{
      {"avatar", &SVURMayKonwDataModel::avatar},
      {"sex", &SVURMayKonwDataModel::sex},
      {"userId", &SVURMayKonwDataModel::userId},
      {"birthday", &SVURMayKonwDataModel::birthday},
      {"userName", &SVURMayKonwDataModel::userName},
  };
  return table;
}
