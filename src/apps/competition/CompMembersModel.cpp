/*
 * Fills a competition from its reply and writes it back, with the base model's keys included both
 * ways. The two readers at the end turn loosely typed fields into plain values with a fallback.
 */
#include "apps/competition/CompMembersModel.h"

#include "platform/runtime/values/JsonValue.h"

const SVFieldTable<CompMembersModel, 12>& CompMembersModel::keyTable() {
  // Built on the first call, so it is ready whenever it is asked for.
  static const SVFieldTable<CompMembersModel, 12> keys{{
      {"compId", &CompMembersModel::compId},
      {"avatar", &CompMembersModel::avatar},
      {"jionStatus", &CompMembersModel::jionStatus},
      {"startDate", &CompMembersModel::startDate},
      {"endDate", &CompMembersModel::endDate},
      {"compUrl", &CompMembersModel::compUrl},
      {"endtime", &CompMembersModel::endtime},
      {"startTime", &CompMembersModel::startTime},
      {"name", &CompMembersModel::name},
      {"medalScore", &CompMembersModel::medalScore},
      {"number", &CompMembersModel::number},
      {"highScore", &CompMembersModel::highScore},
  }};
  return keys;
}

void CompMembersModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Clears the table's fields first, so refilling a model keeps no old value and a dict that is no
  // object leaves them empty.
  svSetFields(*this, keyTable(), std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, keyTable());
}

rt::Json CompMembersModel::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, keyTable()); }

long long CompMembersModel::compIdValue() const { return compId ? rt::longLongValue(*compId) : 0; }

// Only a text counts: a name sent as the number 12 gives an empty string.
std::string CompMembersModel::nameText() const { return name && name->is_string() ? name->get<std::string>() : ""; }
