#pragma once

// SVCoDataController: the requests of the competition detail, rank and query
// pages, GETs on the API host through SVCoRequestHandle: the member's best
// score (0), one competition (1), a school's competitions (2) and a class's
// ranking (3). Each result is the whole reply dictionary; the pages read its
// "data". The ranking's user info comes back with its reply.
//
// Made by SVRequestController::make<SVCoDataController>(); main queue only.
// Failures reach the delegate as the request layer made them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVCoDataController : public SVHTTPRequestCon {
 public:
  enum Type : std::int32_t { kMyHighScore = 0, kCompetitionInfo = 1, kSchoolCompetitions = 2, kUserRank = 3 };

  std::string className() const override { return "SVCoDataController"; }
  void init() override;

  void sendGetMyHighScoreAndMedal(long competitionId);
  void sendGetCompetionInfoWithCompetitionID(long competitionId);
  void sendGetSchoolAllCompetition(int schoolId);
  // Without an area code the key is left out.
  void sendGetUserRankWithCompetitionId(long competitionId, const std::optional<std::string>& areaCode, int schoolId,
                                        int classId, const rt::Json& userInfo);
};
