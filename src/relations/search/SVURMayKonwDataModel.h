#pragma once

// SVURMayKonwDataModel: One person the user may know; isFriend is set by the friend marking and
// is not part of the dictionary.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. SVURMayKonwDataModels is its list. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURMayKonwDataModel : public RelationKeyedModel<SVURMayKonwDataModel> {
 public:
  std::string className() const override { return "SVURMayKonwDataModel"; }
  static const std::vector<FieldKey<SVURMayKonwDataModel>>& keyTable();

  SVField avatar;
  SVField sex;
  SVField userId;
  SVField birthday;
  SVField userName;
  bool isFriend = false;
};

class SVURMayKonwDataModels : public SVModels {
 public:
  std::string className() const override { return "SVURMayKonwDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURMayKonwDataModel>(dict);
  }
};
