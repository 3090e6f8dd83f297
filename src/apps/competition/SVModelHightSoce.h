#pragma once

// SVModelHightSoce: one entry of the hall's score reply (162): a
// competition's best score and participants, keys copied unchanged;
// SVModelHightSoces the reply's entries. Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelHightSoce : public SVModel {
 public:
  static std::shared_ptr<SVModelHightSoce> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelHightSoce>(dict);
  }
  std::string className() const override { return "SVModelHightSoce"; }
  static const SVFieldTable<SVModelHightSoce, 3>& keyTable();
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField compId;
  SVField number;
  SVField highScore;
};

class SVModelHightSoces : public SVModels {
 public:
  std::string className() const override { return "SVModelHightSoces"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelHightSoce>(dict);
  }
};
