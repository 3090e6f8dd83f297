/*
 * Binds the JSON keys of a person's profile to the fields that hold them, through one static table
 * that is built on the first call and then returned by reference.
 */
#include "relations/search/SVURUserInfoModel.h"

const std::vector<FieldKey<SVURUserInfoModel>>& SVURUserInfoModel::keyTable() {
  // Each row pairs a key with a pointer to its SVField. A field added to the class also needs a
  // row here, or its key is neither read nor written back.
  static const std::vector<FieldKey<SVURUserInfoModel>> table{
      {"birthday", &SVURUserInfoModel::birthday},
      {"language", &SVURUserInfoModel::language},
      {"myselfIntroduce", &SVURUserInfoModel::myselfIntroduce},
      {"sex", &SVURUserInfoModel::sex},
      {"realName", &SVURUserInfoModel::realName},
      {"userName", &SVURUserInfoModel::userName},
      {"constellation", &SVURUserInfoModel::constellation},
      {"homePage", &SVURUserInfoModel::homePage},
      {"schoolInfo", &SVURUserInfoModel::schoolInfo},
      {"bloodType", &SVURUserInfoModel::bloodType},
      {"classInfo", &SVURUserInfoModel::classInfo},
      {"email", &SVURUserInfoModel::email},
      {"nowAddress", &SVURUserInfoModel::nowAddress},
      {"mobile", &SVURUserInfoModel::mobile},
      {"phone", &SVURUserInfoModel::phone},
      {"userRole", &SVURUserInfoModel::userRole},
      {"avatar", &SVURUserInfoModel::avatar},
      {"homeTown", &SVURUserInfoModel::homeTown},
      {"birthdayType", &SVURUserInfoModel::birthdayType},
      {"qq", &SVURUserInfoModel::qq},
      {"connAddress", &SVURUserInfoModel::connAddress},
      {"userId", &SVURUserInfoModel::userId},
  };
  return table;
}
