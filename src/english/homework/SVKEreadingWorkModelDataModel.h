#pragma once

// SVKEreadingWorkModelDataModel: one row of the pupil's read-aloud homework
// (request types 10 and 11), its twelve keys kept exactly as received; an
// absent key leaves its field unset and out of toDictionary. "worknum" is
// the row's key; "workNum" is another key and is not read.
// SVKEreadingWorkModelDataModels is their list, in reply order.
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVKEreadingWorkModelDataModel : public SVModel {
 public:
  std::string className() const override { return "SVKEreadingWorkModelDataModel"; }
  // SVModel's reading, then the twelve keys.
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKEreadingWorkModelDataModel, 12>& keyTable();

  SVField detId;
  SVField workId;
  SVField worknum;
  SVField msgType;
  SVField ntype;
  SVField endTime;
  SVField remark;
  SVField addTime;
  SVField msgcont;
  SVField remarkType;
  SVField score;
  SVField workName;
};

class SVKEreadingWorkModelDataModels : public SVModels {
 public:
  std::string className() const override { return "SVKEreadingWorkModelDataModels"; }
  // A record of the row, appended and returned.
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
};
