#pragma once

// SVURSchoolDataModel: One school of a school search.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. SVURSchoolDataModels is its list. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURSchoolDataModel : public RelationKeyedModel<SVURSchoolDataModel> {
 public:
  std::string className() const override { return "SVURSchoolDataModel"; }
  static const std::vector<FieldKey<SVURSchoolDataModel>>& keyTable();

  SVField periodID;
  SVField schoolId;
  SVField schoolName;
};

class SVURSchoolDataModels : public SVModels {
 public:
  std::string className() const override { return "SVURSchoolDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURSchoolDataModel>(dict);
  }
};
