#pragma once

// SVGroupInfo: a school-like group record of the relation API: the school's
// keys ("areaCode", "phone", "classList", "schoolId", "schoolAvatar",
// "schoolMaster", "schoolName", "className", "classAvatar", "classId") then
// "qunType", "memberCount", "members" and "qmembers", read and written in
// that order as they are; no base model keys. SVGroupInfos is its list.
// No reply fills it at present. Plain models; one thread at a time.

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVGroupInfo : public SVModel {
 public:
  static std::shared_ptr<SVGroupInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVGroupInfo>(dict);
  }
  std::string className() const override { return "SVGroupInfo"; }
  static const SVFieldTable<SVGroupInfo, 14>& keyTable();
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField areaCode;
  SVField phone;
  SVField classList;
  SVField schoolId;
  SVField schoolAvatar;
  SVField schoolMaster;
  SVField schoolName;
  SVField className_;  // "className"
  SVField classAvatar;
  SVField classId;
  SVField qunType;
  SVField memberCount;
  SVField members;
  SVField qmembers;
};

class SVGroupInfos : public SVModels {
 public:
  std::string className() const override { return "SVGroupInfos"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVGroupInfo>(dict);
  }
};
