/*
 * Maps an album between JSON and its fields through a single key table used in both directions, so
 * a field missing from the table would be neither read nor written back.
 */
#include "me/space/SVPohtoList.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVPohtoList, 6> kPohtoListKeys{{
    {"coverUrl", &SVPohtoList::coverUrl},
    {"albumName", &SVPohtoList::albumName},
    {"createTime", &SVPohtoList::createTime},
    {"albumId", &SVPohtoList::albumId},
    {"lastTime", &SVPohtoList::lastTime},
    {"photoCount", &SVPohtoList::photoCount},
}};

}  // namespace

void SVPohtoList::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kPohtoListKeys);
}

rt::Json SVPohtoList::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kPohtoListKeys); }
