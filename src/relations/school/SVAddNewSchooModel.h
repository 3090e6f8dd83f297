#pragma once

// SVAddNewSchooModel: a school with its classes as the relation API gives
// it: the base model keys, then "schoolId", "areaCode", "phone",
// "schoolAvatar", "schoolName", "schoolMaster" taken as they are and
// "classList" as a ClassListModels (empty when the key is missing), written
// back as its array. SVAddNewSchoolModels is its list. No reply fills it at
// present. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/school/ClassListModel.h"

class SVAddNewSchooModel : public SVModel {
 public:
  static std::shared_ptr<SVAddNewSchooModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVAddNewSchooModel>(dict);
  }
  std::string className() const override { return "SVAddNewSchooModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField schoolId;
  SVField areaCode;
  SVField phone;
  SVField schoolAvatar;
  SVField schoolName;
  SVField schoolMaster;
  std::shared_ptr<ClassListModels> classList;
};

class SVAddNewSchoolModels : public SVModels {
 public:
  std::string className() const override { return "SVAddNewSchoolModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVAddNewSchooModel>(dict);
  }
};
