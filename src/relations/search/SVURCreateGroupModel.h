#pragma once

// SVURCreateGroupModel: the whole reply of a group creation sent through the
// search controller: "errcode", "data" (a nested SVURCreateGroupDataModel,
// empty when missing), "msg" and "ret". Plain model; one thread at a time.

#include "relations/search/SVURCreateGroupDataModel.h"

class SVURCreateGroupModel : public SVModel {
 public:
  static std::shared_ptr<SVURCreateGroupModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVURCreateGroupModel>(dict);
  }
  std::string className() const override { return "SVURCreateGroupModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField errcode;
  std::shared_ptr<SVURCreateGroupDataModel> data;
  SVField msg;
  SVField ret;
};
