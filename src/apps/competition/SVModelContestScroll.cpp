/*
 * Ties the banner's keys to its fields in one table that clearing, reading and writing share, so a
 * new field needs a row there and a larger table size.
 */
#include "apps/competition/SVModelContestScroll.h"

const SVFieldTable<SVModelContestScroll, 5>& SVModelContestScroll::keyTable() {
  static const SVFieldTable<SVModelContestScroll, 5> keys{{
      {"adName", &SVModelContestScroll::adName},
      {"adDate", &SVModelContestScroll::adDate},
      {"adPhoto", &SVModelContestScroll::adPhoto},
      {"adId", &SVModelContestScroll::adId},
      {"adUrl", &SVModelContestScroll::adUrl},
  }};
  return keys;
}

void SVModelContestScroll::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Cleared before the object check, so a bad dictionary leaves no earlier values.
  svSetFields(*this, keyTable(), std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, keyTable());
}

rt::Json SVModelContestScroll::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, keyTable()); }
