#pragma once

// SVContestDataController: the competition hall's requests, all GETs on the
// API host: the competition groups (160, SVModelContests), the banners (161,
// SVModelContestScrolls) and the best scores (162, SVModelHightSoces). Each
// operation sends its dictionary as the query and as the user info. A reply
// with no result goes to the delegate as a failure without an error; a
// result of any other type is dropped.
//
// Made by SVRequestController::make<SVContestDataController>(); main queue
// only. Failures reach the delegate as the request layer made them.

#include <cstdint>
#include <memory>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVContestDataController : public SVHTTPRequestCon {
 public:
  enum Type : std::int32_t { kCompetitions = 160, kAdvertisements = 161, kHighScores = 162 };

  std::string className() const override { return "SVContestDataController"; }

  void doRequestcompetition(const rt::Json& params);
  void doRequestGuangGao(const rt::Json& params);
  void doRequestHightScore(const rt::Json& params);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
};
