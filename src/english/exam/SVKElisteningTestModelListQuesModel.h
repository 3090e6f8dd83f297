#pragma once

// SVKElisteningTestModelListQuesModel: one question of a mock-exam paper: its text, reference answer, audio, picture and options (a JSON text).
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped).
// SVKElisteningTestModelListQuesModels is their list, in reply order.
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVKElisteningTestModelListQuesModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelListQuesModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelListQuesModel, 11>& keyTable();

  SVField scores;
  SVField playNumber;
  SVField content;
  SVField id;
  SVField answer;
  SVField original;
  SVField picture;
  SVField publishQuesSummaryId;
  SVField options;
  SVField createTime;
  SVField audio;
};

class SVKElisteningTestModelListQuesModels : public SVModels {
 public:
  std::string className() const override { return "SVKElisteningTestModelListQuesModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
  // The objects of an array, in order; anything else gives no element.
  void fillWithArray(const rt::Json& array);
};
