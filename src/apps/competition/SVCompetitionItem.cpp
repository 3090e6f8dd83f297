/*
 * Converts one competition between reply JSON, this record and the hall's member model. Reading
 * goes through the common value readers, and writing produces a dictionary those same readers can
 * take back. Both member conversions pass through that dictionary form, so a field survives only
 * if both classes use the same key for it.
 */
#include "apps/competition/SVCompetitionItem.h"

#include "apps/competition/CompMembersModel.h"
#include "foundation/helpers/SVCommonServe.h"

namespace {

// A missing text stays nullopt instead of becoming an empty string, which is how toDictionary
// knows to leave its key out.
std::optional<std::string> competitionItemText(const rt::Json& dict, std::string_view key) {
  auto value = SVCommonServe::getNSStringValueFromDictionary(dict, key);
  if (!value) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

SVCompetitionItem& SVCompetitionItem::getDataFromJsonDictionary(const rt::Json& d) {
  if (!d.is_object()) return *this;
  compId = SVCommonServe::getIntValueFromDictionary(d, "compId");
  name = competitionItemText(d, "name");
  avatar = competitionItemText(d, "avatar");
  compUrl = competitionItemText(d, "compUrl");
  medalScore = SVCommonServe::getIntValueFromDictionary(d, "medalScore");
  joinStatus = SVCommonServe::getIntValueFromDictionary(d, "joinStatus");
  startDate = SVCommonServe::getLongLongValueFromDictionary(d, "startDate");
  endDate = SVCommonServe::getLongLongValueFromDictionary(d, "endDate");
  startTime = competitionItemText(d, "startTime");
  // The key has a small "t", unlike "startTime"; toDictionary writes the same spelling, so the
  // value survives a round trip.
  endTime = competitionItemText(d, "endtime");
  number = SVCommonServe::getIntValueFromDictionary(d, "number");
  yestNum = static_cast<int>(SVCommonServe::getLongLongValueFromDictionary(d, "yestNum"));
  studNum = static_cast<long>(SVCommonServe::getLongLongValueFromDictionary(d, "studNum"));
  teachNum = static_cast<long>(SVCommonServe::getLongLongValueFromDictionary(d, "teachNum"));
  partNum = static_cast<long>(SVCommonServe::getLongLongValueFromDictionary(d, "partNum"));
  return *this;
}

// Numbers travel as text: compId 12 is written as "12" and read back as 12. The counts yestNum,
// studNum, teachNum and partNum are not written, so an item rebuilt from this dictionary has 0
// there.
rt::Json SVCompetitionItem::toDictionary() const {
  rt::Json d = rt::Json::object();
  d["compId"] = std::to_string(compId);
  d["medalScore"] = std::to_string(medalScore);
  d["joinStatus"] = std::to_string(joinStatus);
  d["number"] = std::to_string(number);
  d["startDate"] = std::to_string(startDate);
  d["endDate"] = std::to_string(endDate);
  if (avatar) d["avatar"] = *avatar;
  if (name) d["name"] = *name;
  if (compUrl) d["compUrl"] = *compUrl;
  if (startTime) d["startTime"] = *startTime;
  if (endTime) d["endtime"] = *endTime;
  return d;
}

SVCompetitionItem SVCompetitionItem::fromMember(const CompMembersModel& member) {
  SVCompetitionItem item;
  item.getDataFromJsonDictionary(member.toDictionary());
  return item;
}

std::shared_ptr<CompMembersModel> SVCompetitionItem::toMember() const {
  return CompMembersModel::createWithDictionary(toDictionary());
}
