/*
 * Drives clearing, reading and writing of a score entry from a single key table, so the three
 * cannot differ in their keys.
 */
#include "apps/competition/SVModelHightSoce.h"

const SVFieldTable<SVModelHightSoce, 3>& SVModelHightSoce::keyTable() {
  static const SVFieldTable<SVModelHightSoce, 3> keys{{
      {"compId", &SVModelHightSoce::compId},
      {"number", &SVModelHightSoce::number},
      {"highScore", &SVModelHightSoce::highScore},
  }};
  return keys;
}

void SVModelHightSoce::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Clearing comes first, so refilling from a non-object empties the entry.
  svSetFields(*this, keyTable(), std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, keyTable());
}

rt::Json SVModelHightSoce::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, keyTable()); }
