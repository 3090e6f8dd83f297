/*
 * Reads the outcome of one attempt from a parsed JSON object into a fresh record, field by field
 * through the common value readers. Missing keys do not stop the reading: {"myScore": "85"} gives
 * myScore 85 and leaves the other numbers 0 and the texts unset.
 */
#include "apps/competition/SVCompetitionResult.h"

#include "foundation/helpers/SVCommonServe.h"

namespace {

std::optional<std::string> competitionText(const rt::Json& dictionary, std::string_view key) {
  auto value = SVCommonServe::getNSStringValueFromDictionary(dictionary, key);
  if (!value) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

SVCompetitionResult SVCompetitionResult::fromJson(const rt::Json& d) {
  SVCompetitionResult r;
  // Anything but an object gives a record equal to a default-made one, so a caller cannot tell it
  // from an empty object by the result.
  if (!d.is_object()) return r;
  r.compId = SVCommonServe::getLongLongValueFromDictionary(d, "compId");
  r.isUp = SVCommonServe::getIntValueFromDictionary(d, "isUp");
  r.userId = SVCommonServe::getIntValueFromDictionary(d, "userId");
  r.userName = competitionText(d, "userName");
  r.userTime = SVCommonServe::getLongLongValueFromDictionary(d, "userTime");
  r.avatar = competitionText(d, "avatar");
  r.userRank = SVCommonServe::getIntValueFromDictionary(d, "userRank");
  r.userScore = SVCommonServe::getIntValueFromDictionary(d, "userScore");
  r.myRank = SVCommonServe::getIntValueFromDictionary(d, "myRank");
  r.myScore = SVCommonServe::getIntValueFromDictionary(d, "myScore");
  r.myTime = SVCommonServe::getLongLongValueFromDictionary(d, "myTime");
  r.currScore = SVCommonServe::getIntValueFromDictionary(d, "currScore");
  r.time = SVCommonServe::getLongLongValueFromDictionary(d, "time");
  return r;
}
