#pragma once

// SVCompetitionScore: the member's best score in one competition (the best
// score reply's "data"). SVCompetitionUserRank: one member in a class's
// ranking (an element of the ranking reply's "data"). Filled by the common
// readers' value rules; a new fill leaves nothing of an earlier one, and
// anything but a dictionary leaves the record as it was. Plain records.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class SVCompetitionScore {
 public:
  SVCompetitionScore& getDataFromJsonDictionary(const rt::Json& dict);

  int compId = 0;
  int number = 0;
  int highScore = 0;
  int myScore = 0;
  int medal = 0;
  int medalNum = 0;
};

class SVCompetitionUserRank {
 public:
  SVCompetitionUserRank& getDataFromJsonDictionary(const rt::Json& dict);

  int userId = 0;
  std::optional<std::string> userName;
  int userRole = 0;
  std::optional<std::string> avatar;
  int highScore = 0;
  int time = 0;  // ms
  int rank = 0;
};
