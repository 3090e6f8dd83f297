#pragma once

// The friend-zone post as the screens below the friend-zone area read it: a
// post (SVFZContentModel, list SVFZContentModels) with its text and its
// attachment (SVFZResModel: type 1 pictures, 2 voice note, 4 link) whose
// items (SVFZResourceModel, list SVFZResourceModels) carry the full address
// and the thumbnail address. Only the fields the shared screens read are
// here; the friend-zone area adds the rest of the post. Values are read as
// they come; a missing "resource" or "urlList" reads as an empty one.
// Plain models; one thread at a time.

#include <memory>
#include <optional>
#include <string>

#include "foundation/model/SVModels.h"

class SVFZResourceModel : public SVModel {
 public:
  static std::shared_ptr<SVFZResourceModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZResourceModel>(dict);
  }
  std::string className() const override { return "SVFZResourceModel"; }
  void initWithDictionary(const rt::Json& dict) override;

  // The thumbnail address. A name of the friend zone's uploaded files
  // ("noneeddelfiles") ending in "_<W>x<H>" is rewritten once, and kept so,
  // to the server's small size ("_250x150.jpg" for a wide picture, else
  // "_150x250.jpg"), and `size` becomes W by H.
  std::optional<std::string> thumbnail();
  void setThumbnail(std::optional<std::string> thumbnail) { thumbnail_ = std::move(thumbnail); }

  std::optional<std::string> url;
  int width = 0;
  int height = 0;

 private:
  std::optional<std::string> thumbnail_;
};

class SVFZResourceModels : public SVModels {
 public:
  std::string className() const override { return "SVFZResourceModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFZResourceModel>(dict);
  }
};

class SVFZResModel : public SVModel {
 public:
  static constexpr int kPictures = 1;
  std::string className() const override { return "SVFZResModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;

  int type = 0;
  std::shared_ptr<SVFZResourceModels> urlList;
};

class SVFZContentModel : public SVModel {
 public:
  static std::shared_ptr<SVFZContentModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZContentModel>(dict);
  }
  std::string className() const override { return "SVFZContentModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;

  std::optional<std::string> content;
  std::shared_ptr<SVFZResModel> resource;
};

class SVFZContentModels : public SVModels {
 public:
  std::string className() const override { return "SVFZContentModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFZContentModel>(dict);
  }
};
