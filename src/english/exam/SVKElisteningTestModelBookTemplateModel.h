#pragma once

// SVKElisteningTestModelBookTemplateModel: the header of a paper section's template; carried only.
// Values are kept as received; an absent key leaves its field unset and
// out of toDictionary, while list fields are always present (empty when
// absent, elements that are not objects skipped).
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVKElisteningTestModelBookTemplateModel : public SVModel {
 public:
  std::string className() const override { return "SVKElisteningTestModelBookTemplateModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  static const SVFieldTable<SVKElisteningTestModelBookTemplateModel, 4>& keyTable();

  SVField id;
  SVField createTime;
  SVField type;
  SVField isUse;
};
