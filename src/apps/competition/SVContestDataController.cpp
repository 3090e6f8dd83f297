/*
 * Sends the hall's three list requests, naming for each the model list its reply is turned into,
 * and filters the results before the base class passes them on. The empty-result check comes
 * before the type check, so an empty reply of an unlisted type still ends as a failure.
 */
#include "apps/competition/SVContestDataController.h"

#include "apps/competition/SVModelContest.h"
#include "apps/competition/SVModelContestScroll.h"
#include "apps/competition/SVModelHightSoce.h"
#include "request/core/SVRequestConnection.h"

void SVContestDataController::doRequestcompetition(const rt::Json& params) {
  doGetRequest(params, AnswerClass::of<SVModelContests>(), kCompetitions, params);
}

void SVContestDataController::doRequestGuangGao(const rt::Json& params) {
  doGetRequest(params, AnswerClass::of<SVModelContestScrolls>(), kAdvertisements, params);
}

void SVContestDataController::doRequestHightScore(const rt::Json& params) {
  doGetRequest(params, AnswerClass::of<SVModelHightSoces>(), kHighScores, params);
}

void SVContestDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                 const rt::Json& userInfo, const RequestResult& result) {
  if (result.isNothing()) {
    SVHTTPRequestCon::failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  // Without a request the type counts as 0, which matches none of the three, so the result is
  // dropped.
  const std::int32_t type = request ? request->type() : 0;
  if (type != kCompetitions && type != kAdvertisements && type != kHighScores) return;
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
