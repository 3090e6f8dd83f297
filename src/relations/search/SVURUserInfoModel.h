#pragma once

// SVURUserInfoModel: One person's profile: the reply of the user lookup and an item of the user
// search. isFriend (set by the friend marking of the search controller) and
// isFamilyMember are not part of the dictionary.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. SVURUserInfoModels is its list. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURUserInfoModel : public RelationKeyedModel<SVURUserInfoModel> {
 public:
  std::string className() const override { return "SVURUserInfoModel"; }
  static const std::vector<FieldKey<SVURUserInfoModel>>& keyTable();

  SVField birthday;
  SVField language;
  SVField myselfIntroduce;
  SVField sex;
  SVField realName;
  SVField userName;
  SVField constellation;
  SVField homePage;
  SVField schoolInfo;
  SVField bloodType;
  SVField classInfo;
  SVField email;
  SVField nowAddress;
  SVField mobile;
  SVField phone;
  SVField userRole;
  SVField avatar;
  SVField homeTown;
  SVField birthdayType;
  SVField qq;
  SVField connAddress;
  SVField userId;
  bool isFriend = false;
  bool isFamilyMember = false;
};

class SVURUserInfoModels : public SVModels {
 public:
  std::string className() const override { return "SVURUserInfoModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURUserInfoModel>(dict);
  }
};
