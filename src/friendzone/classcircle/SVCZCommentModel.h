#pragma once

// SVCZCommentModel: one page of a post's comments: "totalnum", "info" (the
// comments; as decoded, their dictionaries) and "timestamp", written back
// under the same keys. comments() turns "info" into posts in the reply's
// order. A plain model; one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"
#include "friendzone/classcircle/SVCZTalkModel.h"

class SVCZCommentModel : public SVModel {
 public:
  std::string className() const override { return "SVCZCommentModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::vector<std::shared_ptr<SVCZTalkModel>> comments() const;

  SVField totalnum;
  SVField info;
  SVField timestamp;
};
