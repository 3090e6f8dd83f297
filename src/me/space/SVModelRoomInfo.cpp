/*
 * Reads and writes a room summary through one key table, and hands the nested album part to
 * SVRoomDataModel.
 */
#include "me/space/SVModelRoomInfo.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVModelRoomInfo, 7> kRoomKeys{{
    {"albumCount", &SVModelRoomInfo::albumCount},
    {"msgCount", &SVModelRoomInfo::msgCount},
    {"msg", &SVModelRoomInfo::msg},
    {"errcode", &SVModelRoomInfo::errcode},
    {"blogCount", &SVModelRoomInfo::blogCount},
    {"weiboCount", &SVModelRoomInfo::weiboCount},
    {"ret", &SVModelRoomInfo::ret},
}};

}  // namespace

void SVModelRoomInfo::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Clears the fields before the early return, so initialising again from an empty dictionary
  // leaves nothing of the earlier values.
  svSetFields(*this, kRoomKeys, std::nullopt);
  data.reset();
  if (!dict.is_object() || dict.empty()) return;
  svReadFields(dict, *this, kRoomKeys);
  auto part = dict.find("data");
  // A non-empty dictionary without "data" still gets a `data` model, built from an empty object,
  // so its `albumList` exists and is empty.
  data = SVRoomDataModel::createWithDictionary(part != dict.end() ? *part : rt::Json::object());
}

rt::Json SVModelRoomInfo::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  ModelObject::writeField(dict, "albumCount", albumCount);
  ModelObject::writeField(dict, "msgCount", msgCount);
  if (data) dict["data"] = data->toDictionary();
  for (const auto& entry : kRoomKeys) {
    if (std::string(entry.key) == "albumCount" || std::string(entry.key) == "msgCount") continue;
    ModelObject::writeField(dict, entry.key, this->*entry.field);
  }
  return dict;
}
