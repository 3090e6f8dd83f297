#pragma once

// SVFamilyModel: one row of the family relation table: a person of sex
// RELATION_SEX calls a relative of sex FAMILY_SEX by the relation code
// FAMILY_ID and is called RELATION_ID back. SVFamilyModels is its list.
// Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SQLiteResultSet;

class SVFamilyModel : public SVModel {
 public:
  std::string className() const override { return "SVFamilyModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  // Fills the four fields from the current row and returns the model.
  std::shared_ptr<SVFamilyModel> getModelFromResultSet(const SQLiteResultSet& row);

  int RELATION_ID = 0;
  int RELATION_SEX = 0;
  int FAMILY_ID = 0;
  int FAMILY_SEX = 0;
};

class SVFamilyModels : public SVModels {
 public:
  std::string className() const override { return "SVFamilyModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    auto model = makeWithDictionary<SVFamilyModel>(dict);
    items_.push_back(model);
    return model;
  }
};
