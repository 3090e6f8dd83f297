#pragma once

// SVURCreateGroupDataModel: the "data" of a group-creation reply, with the
// group part as a nested model (an empty one when the key is missing).
// Plain model; one thread at a time.

#include "relations/search/SVURCreateGroupGroupEntityModel.h"

class SVURCreateGroupDataModel : public RelationKeyedModel<SVURCreateGroupDataModel> {
 public:
  std::string className() const override { return "SVURCreateGroupDataModel"; }
  static const std::vector<FieldKey<SVURCreateGroupDataModel>>& keyTable();
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField QrCode;
  SVField GroupClassName;
  std::shared_ptr<SVURCreateGroupGroupEntityModel> GroupEntity;
  SVField AuthType;
  SVField ID;
  SVField GroupTypeID;
  SVField GroupState;
  SVField GroupClassDesc;
  SVField GroupClassLogo;
  SVField SchoolID;
  SVField CreateDate;
  SVField CreateUserID;
  SVField CreateUserName;
};
