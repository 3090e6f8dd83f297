#pragma once

// SVURUserInfoModelLanguageModels: a list of a profile's languages. A
// dictionary element becomes an SVURUserInfoModelLanguageModel (a model with
// no fields of its own), a text element stays the text, anything else is
// skipped. No reply fills it at present (the profile keeps "language" as the
// server's list). Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SVURUserInfoModelLanguageModel : public SVModel {
 public:
  static std::shared_ptr<SVURUserInfoModelLanguageModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVURUserInfoModelLanguageModel>(dict);
  }
  std::string className() const override { return "SVURUserInfoModelLanguageModel"; }
};

class SVURUserInfoModelLanguageModels : public SVModels {
 public:
  std::string className() const override { return "SVURUserInfoModelLanguageModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURUserInfoModelLanguageModel>(dict);
  }
  // Empties the list, then adds the array's elements.
  void initWithArray(const rt::Json& array);
  void addValueWithArray(const rt::Json& array);
};
