#pragma once

// SVKElisteningTestModelListBookTemplateModel: a paper section: its type (1 choices, 2 and 3 spoken answers to questions heard, 4 about a picture), instruction and groups.
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped) and so is the header.
// SVKElisteningTestModelListBookTemplateModels is their list, in reply order.
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"
#include "english/exam/SVKElisteningTestModelListQuesSummaryModel.h"
#include "english/exam/SVKElisteningTestModelBookTemplateModel.h"

class SVKElisteningTestModelListBookTemplateModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelListBookTemplateModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelListBookTemplateModel, 14>& keyTable();

  SVField id;
  SVField summaryNumber;
  SVField questionNumber;
  SVField questionViewHtml;
  SVField useTime;
  SVField playNumber;
  SVField createTime;
  SVField summaryViewHtml;
  SVField scores;
  SVField topic;
  SVField summaryHtml;
  SVField types;
  SVField questionHtml;
  SVField name;
  std::shared_ptr<SVKElisteningTestModelListQuesSummaryModels> listQuesSummary = std::make_shared<SVKElisteningTestModelListQuesSummaryModels>();
  std::shared_ptr<SVKElisteningTestModelBookTemplateModel> bookTemplate =
      std::make_shared<SVKElisteningTestModelBookTemplateModel>();
};

class SVKElisteningTestModelListBookTemplateModels : public SVModels {
 public:
  std::string className() const override { return "SVKElisteningTestModelListBookTemplateModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
  // The objects of an array, in order; anything else gives no element.
  void fillWithArray(const rt::Json& array);
};
