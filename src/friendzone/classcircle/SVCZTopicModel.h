#pragma once

// SVCZTopicModel: one hot topic: "id" read into tid, "text" (the topic's name
// without its # signs) and "tweetnum" (its number of posts); written back
// under the same keys. A plain model; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"

class SVCZTopicModel : public SVModel {
 public:
  static std::shared_ptr<SVCZTopicModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVCZTopicModel>(dict);
  }
  std::string className() const override { return "SVCZTopicModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::string name() const;
  std::string postCount() const;

  SVField tid;
  SVField text;
  SVField tweetnum;
};
