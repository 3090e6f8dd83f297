/*
 * Binds a school's JSON keys to its fields in one static table, built on the first call.
 */
#include "relations/search/SVURSchoolDataModel.h"

const std::vector<FieldKey<SVURSchoolDataModel>>& SVURSchoolDataModel::keyTable() {
  static const std::vector<FieldKey<SVURSchoolDataModel>> table{
      {"periodID", &SVURSchoolDataModel::periodID},
      {"schoolId", &SVURSchoolDataModel::schoolId},
      {"schoolName", &SVURSchoolDataModel::schoolName},
  };
  return table;
}
