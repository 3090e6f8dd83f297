#pragma once

// SVURGroupSearchParam: the parameters of a group or public-account search.
// Its dictionary is its own: "search" when set, "groupType" always, and
// "period", "order", "page", "pagesize" only when not 0.
// Plain model; one thread at a time.

#include "foundation/model/SVModel.h"

class SVURGroupSearchParam : public SVModel {
 public:
  std::string className() const override { return "SVURGroupSearchParam"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField search;
  int groupType = 0;
  int period = 0;
  int order = 0;
  int page = 0;
  int pagesize = 0;
};
