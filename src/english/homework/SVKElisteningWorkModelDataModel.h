#pragma once

// SVKElisteningWorkModelDataModel: one row of the pupil's mock-exam homework
// (request types 14 and 15), each key kept exactly as received; `workId`
// is the row's "id". An absent key leaves its field unset and out of
// toDictionary. SVKElisteningWorkModelDataModels is their list, in reply
// order. Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVKElisteningWorkModelDataModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningWorkModelDataModel"; }
  // SVModel's reading, then the row's keys.
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningWorkModelDataModel, 14>& keyTable();

  SVField workId;
  SVField publishId;
  SVField bookId;
  SVField bookName;
  SVField chapterId;
  SVField chapterName;
  SVField beginTime;
  SVField endTime;
  SVField status;
  SVField totalScore;
  SVField noteType;
  SVField note;
  SVField commentType;
  SVField comment;
};

class SVKElisteningWorkModelDataModels : public SVModels {
 public:
  std::string className() const override { return "SVKElisteningWorkModelDataModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
};
