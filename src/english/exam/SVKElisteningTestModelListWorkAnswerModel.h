#pragma once

// SVKElisteningTestModelListWorkAnswerModel: one stored answer of a paper (the n-th belongs to the paper's n-th question).
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped).
// SVKElisteningTestModelListWorkAnswerModels is their list, in reply order.
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVKElisteningTestModelListWorkAnswerModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelListWorkAnswerModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelListWorkAnswerModel, 12>& keyTable();

  SVField id;
  SVField publishQuestionID;
  SVField summaryId;
  SVField workRecordID;
  SVField createTime;
  SVField questionAnswer;
  SVField fileType;
  SVField types;
  SVField isCorrect;
  SVField kind;
  SVField fileUrl;
  SVField questionScore;
};

class SVKElisteningTestModelListWorkAnswerModels : public SVModels {
 public:
  std::string className() const override { return "SVKElisteningTestModelListWorkAnswerModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
  // The objects of an array, in order; anything else gives no element.
  void fillWithArray(const rt::Json& array);
};
