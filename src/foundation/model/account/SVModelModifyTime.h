#pragma once

// The server's last-change times of the user's relation lists (friends,
// family, classes, groups, discussion groups, service and subscription
// accounts), as the dictionary gives them. Note the field serviceModityTime
// against the key "serviceModifyTime". Reading runs only SVModel's init, then
// the own keys of a non-empty dictionary. A plain model; one thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelModifyTime : public OwnKeysModel<SVModelModifyTime, false> {
 public:
  std::string className() const override { return "SVModelModifyTime"; }
  static const std::vector<FieldKey<SVModelModifyTime>>& keyTable();

  SVField friendModifyTime;      // "friendModifyTime"
  SVField familyModifyTime;      // "familyModifyTime"
  SVField classModifyTime;       // "classModifyTime"
  SVField groupModifyTime;       // "groupModifyTime"
  SVField discussionModifyTime;  // "discussionModifyTime"
  SVField serviceModityTime;     // "serviceModifyTime"
  SVField orderModifyTime;       // "orderModifyTime"
};
