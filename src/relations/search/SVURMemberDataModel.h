#pragma once

// SVURMemberDataModel: One member of a group as the member list answers it.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. SVURMemberDataModels is its list. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURMemberDataModel : public RelationKeyedModel<SVURMemberDataModel> {
 public:
  std::string className() const override { return "SVURMemberDataModel"; }
  static const std::vector<FieldKey<SVURMemberDataModel>>& keyTable();

  SVField avatar;
  SVField isadmin;
  SVField userId;
  SVField userName;
};

class SVURMemberDataModels : public SVModels {
 public:
  std::string className() const override { return "SVURMemberDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURMemberDataModel>(dict);
  }
};
