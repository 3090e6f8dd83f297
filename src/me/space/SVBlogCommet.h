#pragma once

// SVBlogCommet: one comment on a blog entry, with the replies to it as the
// reply carries them (`svReplys`: an array of reply dictionaries, or null);
// SVBlogReplay: one of those replies, built when a row lays it out;
// SVBlogCommets: the comments of one entry, in the reply's order. Fields hold
// the JSON values as they come (times are milliseconds since 1970) and each
// model writes back exactly the keys it reads. Plain models; one thread at a
// time.

#include <memory>
#include <vector>

#include "foundation/model/SVModels.h"

class SVBlogReplay : public SVModel {
 public:
  static std::shared_ptr<SVBlogReplay> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVBlogReplay>(dict);
  }
  std::string className() const override { return "SVBlogReplay"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField avatar;
  SVField commentId;
  SVField replyContent;
  SVField replyDate;
  SVField replyId;
  SVField replyUserId;
  SVField replyUserName;
};

class SVBlogCommet : public SVModel {
 public:
  static std::shared_ptr<SVBlogCommet> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVBlogCommet>(dict);
  }
  std::string className() const override { return "SVBlogCommet"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  // The replies, in order; none when `svReplys` is null, absent or no array.
  std::vector<std::shared_ptr<SVBlogReplay>> replies() const;

  SVField commentDate;
  SVField avatar;
  SVField comContent;
  SVField comUserId;
  SVField comUsername;
  SVField commentId;
  SVField svReplys;
};

class SVBlogCommets : public SVModels {
 public:
  std::string className() const override { return "SVBlogCommets"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVBlogCommet>(dict);
  }
};
