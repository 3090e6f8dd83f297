#pragma once

// SVURCreateGroupRequestModel: the older group-creation form: "groupname",
// "groupdesc", "groupperiod", "grouparea", "grouptype", "groupval",
// "groupcate", "groupmoney", "schoolId" and "schoolName", read and written
// as they are and nothing else (no base model keys). Group creation itself
// sends SVURGroupCreateParam. Plain model; one thread at a time.

#include "foundation/model/SVFieldTable.h"

class SVURCreateGroupRequestModel : public SVModel {
 public:
  std::string className() const override { return "SVURCreateGroupRequestModel"; }
  static const SVFieldTable<SVURCreateGroupRequestModel, 10>& keyTable();
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField groupname;
  SVField groupdesc;
  SVField groupperiod;
  SVField grouparea;
  SVField grouptype;
  SVField groupval;
  SVField groupcate;
  SVField groupmoney;
  SVField schoolId;
  SVField schoolName;
};
