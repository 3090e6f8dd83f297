#pragma once

// SVPohtoList: one photo album of a user (cover, name, photo count, ids and
// times as the server sends them); SVPohtoLists: the albums in the reply's
// order. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SVPohtoList : public SVModel {
 public:
  static std::shared_ptr<SVPohtoList> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVPohtoList>(dict);
  }
  std::string className() const override { return "SVPohtoList"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField coverUrl;
  SVField albumName;
  SVField createTime;
  SVField albumId;
  SVField lastTime;
  SVField photoCount;
};

class SVPohtoLists : public SVModels {
 public:
  std::string className() const override { return "SVPohtoLists"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVPohtoList>(dict);
  }
};
