#pragma once

// SVModelFriend: an older friend record: the texts avatar, sex, userId,
// birthday, userName, type, userRole and duties. Its dictionary form reads
// and writes only the first six keys (no base model keys); userRole and
// duties are neither read nor written. No reply fills it at present. A plain
// record; one thread at a time.

#include "foundation/model/SVFieldTable.h"

class SVModelFriend : public KeyedRecord<SVModelFriend> {
 public:
  std::string className() const override { return "SVModelFriend"; }
  static const SVFieldTable<SVModelFriend, 6>& keyTable();

  SVField avatar;
  SVField sex;
  SVField userId;
  SVField birthday;
  SVField userName;
  SVField type;
  SVField userRole;
  SVField duties;
};
