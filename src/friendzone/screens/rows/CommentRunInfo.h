#pragma once

// CommentRunInfo: what a run of a comment's text carries as its user info:
// the comment and the post it belongs to. Plain data.

#include <memory>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/runtime/core/Object.h"

class CommentRunInfo : public rt::Object {
 public:
  CommentRunInfo(std::shared_ptr<SVFZContentModel> model, std::shared_ptr<SVFZContentModel> parentModel)
      : model(std::move(model)), parentModel(std::move(parentModel)) {}
  std::string className() const override { return "CommentRunInfo"; }

  std::shared_ptr<SVFZContentModel> model;
  std::shared_ptr<SVFZContentModel> parentModel;
};
