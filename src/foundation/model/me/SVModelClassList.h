#pragma once

// One class or group of the user's class list, as the class-list request
// answers it. A plain record, not a model: it writes no base keys and no
// "__className", so on its own the model cache cannot re-create it. One thread
// at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"

class SVModelClassList : public KeyedRecord<SVModelClassList> {
 public:
  std::string className() const override { return "SVModelClassList"; }
  static const std::vector<FieldKey<SVModelClassList>>& keyTable();

  SVField memberCount;
  SVField members;
  SVField classAvatar;
  SVField className_;  // "className" (the name className() is taken)
  SVField userRole;
  SVField userId;
  SVField userName;
  SVField avatar;
  SVField isadmin;
  SVField qunType;
  SVField classId;
  SVField duties;
};
