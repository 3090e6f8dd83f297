#pragma once

// SVCompetitionResult: the outcome of one finished competition attempt, as the
// quiz page reports it in the JSON text its result address ends with. The
// "my" fields are the signed-in member's; the "user" fields describe the
// member this attempt is compared with (the one overtaken when isUp is set).
// Times are milliseconds. Filled by the common readers' value rules: a
// number or a text of digits for numbers (0 otherwise), only a JSON text for
// texts. A plain record; not stored.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class SVCompetitionResult {
 public:
  static SVCompetitionResult fromJson(const rt::Json& dictionary);
  bool operator==(const SVCompetitionResult&) const = default;

  std::int64_t compId = 0;
  int isUp = 0;
  int userId = 0;
  std::optional<std::string> userName;
  std::int64_t userTime = 0;
  std::optional<std::string> avatar;
  int userRank = 0;
  int userScore = 0;
  int myRank = 0;
  int myScore = 0;
  std::int64_t myTime = 0;
  int currScore = 0;
  std::int64_t time = 0;
};
