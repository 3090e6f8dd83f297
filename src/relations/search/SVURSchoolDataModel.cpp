#include "relations/search/SVURSchoolDataModel.h"

const std::vector<SVFieldKey<SVURSchoolDataModel>>& SVURSchoolDataModel::keyTable() {
  static const std::vector<SVFieldKey<SVURSchoolDataModel>> table{
      {"periodID", &SVURSchoolDataModel::periodID},
      {"schoolId", &SVURSchoolDataModel::schoolId},
      {"schoolName", &SVURSchoolDataModel::schoolName},
  };
  return table;
}
