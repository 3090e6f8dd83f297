/*
 * Maps a unit's fields to reply keys through one table that serves both reading and writing.
 */
#include "english/model/SVKEBookDetailModelDataModel.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVKEBookDetailModelDataModel, 5> kUnitKeys{{
    {"unitName", &SVKEBookDetailModelDataModel::unitName},
    {"bookId", &SVKEBookDetailModelDataModel::bookId},
    {"ord", &SVKEBookDetailModelDataModel::ord},
    {"shortName", &SVKEBookDetailModelDataModel::shortName},
    {"unitId", &SVKEBookDetailModelDataModel::unitId},
}};

}  // namespace

// Clearing comes before reading so that a reused object keeps no value from an earlier reply, even
// when the new one is not an object.
void SVKEBookDetailModelDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svSetFields(*this, kUnitKeys, std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, kUnitKeys);
}

rt::Json SVKEBookDetailModelDataModel::toDictionary() const {
  return svDictionaryWithBase<SVModel>(*this, kUnitKeys);
}
