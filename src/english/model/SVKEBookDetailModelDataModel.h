#pragma once

// One unit of a book (SVKEBookDetailModelDataModel) and the unit list of a
// book (SVKEBookDetailModelDataModels). Values are kept as the reply gives
// them; a missing key leaves its field unset and out of toDictionary. Plain
// models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModels.h"

class SVKEBookDetailModelDataModel : public SVModel {
 public:
  static std::shared_ptr<SVKEBookDetailModelDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVKEBookDetailModelDataModel>(dict);
  }

  std::string className() const override { return "SVKEBookDetailModelDataModel"; }
  // SVModel's reading, then every field from its key.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus every set field.
  rt::Json toDictionary() const override;

  SVField unitName;
  SVField bookId;
  SVField ord;
  SVField shortName;
  SVField unitId;
};

class SVKEBookDetailModelDataModels : public SVModels {
 public:
  std::string className() const override { return "SVKEBookDetailModelDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVKEBookDetailModelDataModel>(dict);
  }
};
