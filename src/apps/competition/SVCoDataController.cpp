/*
 * Turns the detail, rank and query pages' calls into GETs whose arguments become the query. The
 * type constant sent along is the index into SVCoRequestHandle's path table, so the two numberings
 * have to stay in step.
 */
#include "apps/competition/SVCoDataController.h"

#include "apps/competition/SVCoRequestHandle.h"

void SVCoDataController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVCoRequestHandle::handleClass());
}

void SVCoDataController::sendGetMyHighScoreAndMedal(long competitionId) {
  doGetRequest(rt::Json{{"compId", competitionId}}, AnswerClass::dictionary(), kMyHighScore);
}

void SVCoDataController::sendGetCompetionInfoWithCompetitionID(long competitionId) {
  doGetRequest(rt::Json{{"compId", competitionId}}, AnswerClass::dictionary(), kCompetitionInfo);
}

void SVCoDataController::sendGetSchoolAllCompetition(int schoolId) {
  // This endpoint's key is all lower case, while the ranking query below spells it "schoolId".
  doGetRequest(rt::Json{{"schoolid", schoolId}}, AnswerClass::dictionary(), kSchoolCompetitions);
}

void SVCoDataController::sendGetUserRankWithCompetitionId(long competitionId,
                                                          const std::optional<std::string>& areaCode, int schoolId,
                                                          int classId, const rt::Json& userInfo) {
  // Built step by step because the area code may be absent, whereas both ids are sent even when 0.
  rt::Json params{{"compId", competitionId}};
  if (areaCode) params["areaCode"] = *areaCode;
  params["schoolId"] = schoolId;
  params["classId"] = classId;
  doGetRequest(params, AnswerClass::dictionary(), kUserRank, userInfo);
}
