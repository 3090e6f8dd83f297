#pragma once

// SVCZTalkModels: a list of class-circle posts; each dictionary of a reply's
// "data" array (or of "items" when read back from the cache) becomes an
// SVCZTalkModel. A plain model; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModels.h"
#include "friendzone/classcircle/SVCZTalkModel.h"

class SVCZTalkModels : public SVModels {
 public:
  std::string className() const override { return "SVCZTalkModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVCZTalkModel>(dict);
  }
  std::shared_ptr<SVCZTalkModel> postAt(std::size_t index) const { return objectAtIndexAs<SVCZTalkModel>(index); }
};
