#pragma once

// SVKElisteningTestModelDataModel: a mock-exam paper: its sections in exam order and, for an answered paper, the stored answers.
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped).
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"
#include "english/exam/SVKElisteningTestModelListWorkAnswerModel.h"
#include "english/exam/SVKElisteningTestModelListBookTemplateModel.h"

class SVKElisteningTestModelDataModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelDataModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelDataModel, 9>& keyTable();

  SVField Wid;
  SVField bookID;
  SVField publishId;
  SVField paperTitle;
  SVField createTime;
  SVField paperKind;
  SVField paperLimitedTime;
  SVField paperScore;
  SVField chapterId;
  std::shared_ptr<SVKElisteningTestModelListWorkAnswerModels> listWorkAnswer = std::make_shared<SVKElisteningTestModelListWorkAnswerModels>();
  std::shared_ptr<SVKElisteningTestModelListBookTemplateModels> listBookTemplate = std::make_shared<SVKElisteningTestModelListBookTemplateModels>();
};
