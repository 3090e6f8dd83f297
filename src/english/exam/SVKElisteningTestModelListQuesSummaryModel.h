#pragma once

// SVKElisteningTestModelListQuesSummaryModel: a question group of a paper section: its questions, the passage heard and its audio.
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped).
// SVKElisteningTestModelListQuesSummaryModels is their list, in reply order.
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"
#include "english/exam/SVKElisteningTestModelListQuesModel.h"

class SVKElisteningTestModelListQuesSummaryModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelListQuesSummaryModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelListQuesSummaryModel, 8>& keyTable();

  SVField scene;
  SVField hearing;
  SVField id;
  SVField playNum;
  SVField publishPaperID;
  SVField kind;
  SVField createTime;
  SVField attachment;
  std::shared_ptr<SVKElisteningTestModelListQuesModels> listQues = std::make_shared<SVKElisteningTestModelListQuesModels>();
};

class SVKElisteningTestModelListQuesSummaryModels : public SVModels {
 public:
  std::string className() const override { return "SVKElisteningTestModelListQuesSummaryModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
  // The objects of an array, in order; anything else gives no element.
  void fillWithArray(const rt::Json& array);
};
