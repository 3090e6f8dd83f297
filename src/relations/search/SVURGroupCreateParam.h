#pragma once

// SVURGroupCreateParam: a new group's settings as the creation request sends
// them: integers as numbers, texts as they are (an unset text leaves its key
// out); its dictionary holds only its ten keys. Plain model; one thread at a time.

#include "foundation/model/SVModel.h"

class SVURGroupCreateParam : public SVModel {
 public:
  std::string className() const override { return "SVURGroupCreateParam"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  int groupType = 0;
  int groupArea = 0;
  SVField groupName;
  SVField groupDesc;
  SVField groupNote;
  int groupSize = 0;
  int groupVerify = 0;
  int groupDues = 0;
  int period = 0;
  int schoolId = 0;
};
