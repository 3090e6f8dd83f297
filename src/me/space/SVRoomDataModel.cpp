/*
 * Reads and writes the album part of a room summary. Plain fields go through the key tables, one
 * per model, while the nested album list is built and written by hand because a table entry holds
 * a single field.
 */
#include "me/space/SVRoomDataModel.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVRoomAlbumListModel, 6> kRoomAlbumKeys{{
    {"albumName", &SVRoomAlbumListModel::albumName},
    {"coverUrl", &SVRoomAlbumListModel::coverUrl},
    {"photoCount", &SVRoomAlbumListModel::photoCount},
    {"albumId", &SVRoomAlbumListModel::albumId},
    {"createTime", &SVRoomAlbumListModel::createTime},
    {"lastTime", &SVRoomAlbumListModel::lastTime},
}};

const SVFieldTable<SVRoomDataModel, 1> kRoomDataKeys{{
    {"albumCount", &SVRoomDataModel::albumCount},
}};

}  // namespace

void SVRoomAlbumListModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kRoomAlbumKeys);
}

rt::Json SVRoomAlbumListModel::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kRoomAlbumKeys); }

void SVRoomDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kRoomDataKeys);
  // A new list on each init keeps albums of an earlier init from staying in front of the new ones.
  // It stays empty when "albumList" is absent or not an array.
  albumList = SVModel::make<SVRoomAlbumListModels>();
  if (dict.is_object()) {
    if (auto list = dict.find("albumList"); list != dict.end() && list->is_array()) albumList->addValueWithArray(*list);
  }
}

rt::Json SVRoomDataModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, kRoomDataKeys);
  dict["albumList"] = albumList ? albumList->toArray() : rt::Json::array();
  return dict;
}
