#pragma once

// One word of the words of a unit (SVKEChapterDetailModelDataModel) and their list (SVKEChapterDetailModelDataModels), in
// reply order. Plain models; one thread at a time.

#include <memory>
#include <string>

#include "english/model/EnglishWordModel.h"
#include "foundation/model/SVModels.h"

class SVKEChapterDetailModelDataModel : public EnglishWordModel {
 public:
  static std::shared_ptr<SVKEChapterDetailModelDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVKEChapterDetailModelDataModel>(dict);
  }
  std::string className() const override { return "SVKEChapterDetailModelDataModel"; }
};

class SVKEChapterDetailModelDataModels : public SVModels {
 public:
  std::string className() const override { return "SVKEChapterDetailModelDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVKEChapterDetailModelDataModel>(dict);
  }
};
