#pragma once

// SVUserBlog: one blog entry of a personal space; SVUserBlogs: a page of
// them or the list accumulated over pages. Fields hold the JSON values as
// they come (`publishTime` is milliseconds since 1970). Each entry writes
// back exactly the keys it reads, so the model cache rebuilds it unchanged.
// Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SVUserBlog : public SVModel {
 public:
  static std::shared_ptr<SVUserBlog> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVUserBlog>(dict);
  }
  std::string className() const override { return "SVUserBlog"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField commentCount;
  SVField readCount;
  SVField title;
  SVField intro;
  SVField publishTime;
  SVField blogId;
  SVField content;
};

class SVUserBlogs : public SVModels {
 public:
  std::string className() const override { return "SVUserBlogs"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVUserBlog>(dict);
  }
};
