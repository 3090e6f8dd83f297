#pragma once

// The discussion-group list. Its element class, SVModelDiscussInfo, belongs to
// the relation area, which registers it with rt::ClassRegistry; this list makes
// its elements by that name, so nothing is made until the class is registered.
// A plain model; one thread at a time.

#include "foundation/model/SVModels.h"

class SVModelDiscussInfos : public SVModels {
 public:
  static constexpr const char* kElementClassName = "SVModelDiscussInfo";

  std::string className() const override { return "SVModelDiscussInfos"; }
  // A new SVModelDiscussInfo read from the dictionary, appended and returned;
  // nothing when that class is not registered.
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
};
