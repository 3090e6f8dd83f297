#pragma once

// One word of the words of a read-aloud homework (SVKEReadingDetailModelDataModel) and their list (SVKEReadingDetailModelDataModels), in
// reply order. Plain models; one thread at a time.

#include <memory>
#include <string>

#include "english/model/EnglishWordModel.h"
#include "foundation/model/SVModels.h"

class SVKEReadingDetailModelDataModel : public EnglishWordModel {
 public:
  static std::shared_ptr<SVKEReadingDetailModelDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVKEReadingDetailModelDataModel>(dict);
  }
  std::string className() const override { return "SVKEReadingDetailModelDataModel"; }
};

class SVKEReadingDetailModelDataModels : public SVModels {
 public:
  std::string className() const override { return "SVKEReadingDetailModelDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVKEReadingDetailModelDataModel>(dict);
  }
};
