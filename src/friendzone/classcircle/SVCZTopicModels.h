#pragma once

// SVCZTopicModels: the hot topics, one SVCZTopicModel per dictionary of the
// reply's "data" array. A plain model; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModels.h"
#include "friendzone/classcircle/SVCZTopicModel.h"

class SVCZTopicModels : public SVModels {
 public:
  std::string className() const override { return "SVCZTopicModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVCZTopicModel>(dict);
  }
  std::shared_ptr<SVCZTopicModel> topicAt(std::size_t index) const { return objectAtIndexAs<SVCZTopicModel>(index); }
};
