#include "apps/competition/CompetitionRecords.h"

#include "platform/net/http/FormDataRequest.h"
#include "request/graph/SVRequestHelper.h"

int CompetitionRecords::attemptsLeft(std::int64_t compId) {
  return SVRequestHelper::getResidueCountOfCompetition(static_cast<long>(compId));
}

bool CompetitionRecords::spendAttempt(std::int64_t compId) {
  return SVRequestHelper::consumeAChangeOfCompetition(static_cast<long>(compId));
}

std::optional<std::string> CompetitionRecords::schoolName() { return SVRequestHelper::getSchoolName(); }

bool CompetitionRecords::postCertificate(const std::string& pictureAddress) {
  const auto url = SVRequestHelper::urlOfPublishShuoSHuoWithPicUrl();
  if (!url) return false;
  auto request = net::FormDataRequest::requestWithURL(*url);
  request->addPostValue("content", "#竞赛证书#");
  request->addPostValue("pic_url", pictureAddress);
  SVRequestHelper::setHttpRequestHead(*request);
  request->startAsynchronous();
  return true;
}
