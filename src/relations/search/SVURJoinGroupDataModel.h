#pragma once

// SVURJoinGroupDataModel: The answer of a group join: the group's id, type and name.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURJoinGroupDataModel : public RelationKeyedModel<SVURJoinGroupDataModel> {
 public:
  std::string className() const override { return "SVURJoinGroupDataModel"; }
  static const std::vector<FieldKey<SVURJoinGroupDataModel>>& keyTable();

  SVField gId;
  SVField gType;
  SVField gName;
};
