#pragma once

// SVURCreateGroupGroupEntityModel: The group part of a group-creation reply.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. Plain model; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURCreateGroupGroupEntityModel : public RelationKeyedModel<SVURCreateGroupGroupEntityModel> {
 public:
  std::string className() const override { return "SVURCreateGroupGroupEntityModel"; }
  static const std::vector<FieldKey<SVURCreateGroupGroupEntityModel>>& keyTable();

  SVField PeriodID;
  SVField GroupAreaID;
  SVField GroupTotal;
  SVField IsRecommend;
  SVField GroupPraise;
  SVField GroupLabel;
  SVField GroupMoney;
  SVField GID;
  SVField GroupSize;
};
