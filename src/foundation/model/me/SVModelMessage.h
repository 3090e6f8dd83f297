#pragma once

// One message-board entry. A plain record, not a model (no base keys, no
// "__className"); SVModelMessages is its list. One thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"

class SVModelMessage : public KeyedRecord<SVModelMessage> {
 public:
  std::string className() const override { return "SVModelMessage"; }
  static const std::vector<FieldKey<SVModelMessage>>& keyTable();

  SVField userName;
  SVField content;
  SVField userId;
  SVField publishTime;
  SVField avatar;
};
