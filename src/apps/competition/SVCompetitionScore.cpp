/*
 * Fills the best-score record and the class-ranking record from reply dictionaries. Both fills
 * work in place and return the object itself, so a call can be chained onto a new record.
 */
#include "apps/competition/SVCompetitionScore.h"

#include "foundation/helpers/SVCommonServe.h"

namespace {

std::optional<std::string> competitionScoreText(const rt::Json& dict, std::string_view key) {
  auto value = SVCommonServe::getNSStringValueFromDictionary(dict, key);
  if (!value) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

SVCompetitionScore& SVCompetitionScore::getDataFromJsonDictionary(const rt::Json& d) {
  // An empty object passes this check and resets the fields to 0, whereas null or an array stops
  // here and keeps the earlier values.
  if (!d.is_object()) return *this;
  compId = SVCommonServe::getIntValueFromDictionary(d, "compId");
  number = SVCommonServe::getIntValueFromDictionary(d, "number");
  highScore = SVCommonServe::getIntValueFromDictionary(d, "highScore");
  myScore = SVCommonServe::getIntValueFromDictionary(d, "myScore");
  medal = SVCommonServe::getIntValueFromDictionary(d, "medal");
  medalNum = SVCommonServe::getIntValueFromDictionary(d, "medalNum");
  return *this;
}

// Follows the same rule as the score record; in addition, a name or avatar missing from the new
// dictionary becomes unset, so a reused record cannot show the previous member's.
SVCompetitionUserRank& SVCompetitionUserRank::getDataFromJsonDictionary(const rt::Json& d) {
  if (!d.is_object()) return *this;
  userId = SVCommonServe::getIntValueFromDictionary(d, "userId");
  userName = competitionScoreText(d, "userName");
  userRole = SVCommonServe::getIntValueFromDictionary(d, "userRole");
  avatar = competitionScoreText(d, "avatar");
  highScore = SVCommonServe::getIntValueFromDictionary(d, "highScore");
  time = SVCommonServe::getIntValueFromDictionary(d, "time");
  rank = SVCommonServe::getIntValueFromDictionary(d, "rank");
  return *this;
}
