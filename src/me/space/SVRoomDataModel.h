#pragma once

// The album part of a personal room's summary: SVRoomDataModel holds the
// album count and the room's albums (SVRoomAlbumListModels of
// SVRoomAlbumListModel). Each model writes back exactly the keys it reads,
// so the model cache rebuilds it unchanged. Plain models; one thread at a
// time.

#include "foundation/model/SVModels.h"

class SVRoomAlbumListModel : public SVModel {
 public:
  static std::shared_ptr<SVRoomAlbumListModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVRoomAlbumListModel>(dict);
  }
  std::string className() const override { return "SVRoomAlbumListModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField albumName;
  SVField coverUrl;
  SVField photoCount;
  SVField albumId;
  SVField createTime;
  SVField lastTime;
};

class SVRoomAlbumListModels : public SVModels {
 public:
  std::string className() const override { return "SVRoomAlbumListModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVRoomAlbumListModel>(dict);
  }
};

class SVRoomDataModel : public SVModel {
 public:
  static std::shared_ptr<SVRoomDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVRoomDataModel>(dict);
  }
  std::string className() const override { return "SVRoomDataModel"; }
  // "albumCount", and "albumList" as a list (empty when the key is absent).
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField albumCount;
  std::shared_ptr<SVRoomAlbumListModels> albumList;
};
