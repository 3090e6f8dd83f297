/*
 * Gathers what the competition screens need around their lists: attempts, school data, query
 * parameters, page addresses and the certificate post. Most answers come from SVRequestHelper, the
 * stored settings or RequestHosts at the time of the call. Only the competition names are kept
 * here, in a shared map that noteCompetition fills and competitionName reads.
 */
#include "apps/competition/CompetitionRecords.h"

#include <map>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/net/http/FormDataRequest.h"
#include "foundation/support/SharedInstance.h"
#include "request/core/RequestHosts.h"
#include "request/graph/SVRequestHelper.h"
#include "request/login/SVLoginDataController.h"

namespace {

// Competition names by id, for the run; reset with the singletons.
struct CompetitionNames {
  std::map<std::int64_t, std::string> names;
};

}  // namespace

int CompetitionRecords::attemptsLeft(std::int64_t compId) {
  return SVRequestHelper::getResidueCountOfCompetition(static_cast<long>(compId));
}

bool CompetitionRecords::spendAttempt(std::int64_t compId) {
  return SVRequestHelper::consumeAChangeOfCompetition(static_cast<long>(compId));
}

std::optional<std::string> CompetitionRecords::schoolName() { return SVRequestHelper::getSchoolName(); }

bool CompetitionRecords::hasSchool() {
  // Held in a local because the iterator below points into it.
  const auto settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const auto it = settings.find("svSchoolId");
  if (it == settings.end() || it->is_null()) return false;
  // An id stored as empty text counts as no school, the same as a missing or null one.
  return !rt::stringValue(*it).empty();
}

bool CompetitionRecords::schoolsLoading() { return SVLoginDataController::schoolsLoading(); }

int CompetitionRecords::schoolId() { return SVRequestHelper::getSchoolID(); }

std::optional<std::string> CompetitionRecords::schoolAreaCode() {
  auto code = SVRequestHelper::getSchoolAreaCode();
  // An empty code is turned into nullopt, so the query builders need only one check to leave the
  // key out.
  if (code && code->empty()) return std::nullopt;
  return code;
}

// Unknown values are left out, not sent empty, and a school id of 0 counts as unknown. With no
// user, area "3301" and school 12 the query is {"areaCode": "3301", "schoolId": 12}, the school as
// a number.
rt::Json CompetitionRecords::hallQuery() {
  rt::Json query = rt::Json::object();
  if (auto user = CurrentUser::currentUserId(); user && !user->empty()) query["userId"] = *user;
  if (auto area = schoolAreaCode()) query["areaCode"] = *area;
  if (const int school = schoolId(); school != 0) query["schoolId"] = school;
  return query;
}

rt::Json CompetitionRecords::bannerQuery() {
  rt::Json query = rt::Json::object();
  if (auto area = schoolAreaCode()) query["areaCode"] = *area;
  return query;
}

// Every part is joined with "&", so compUrl must already carry a "?" query. With school 12 and
// sign-in text "T", an own address ending in "?id=5" becomes "?id=5&T&schoolid=12", and any other
// address "?id=5&schoolid=12".
std::optional<std::string> CompetitionRecords::quizAddress(const std::optional<std::string>& compUrl) {
  if (!compUrl || compUrl->empty()) return std::nullopt;
  std::string address = *compUrl;
  // The sign-in text is added for own addresses only, so that it isn't sent to other hosts. The
  // school id goes to both.
  if (RequestHosts::isOwnAddress(*compUrl)) {
    const std::string oauth = SVRequestHelper::getTokenETCString();
    if (!oauth.empty()) address += "&" + oauth;
  }
  return address + "&schoolid=" + std::to_string(schoolId());
}

std::optional<std::string> CompetitionRecords::studyAddress(int tag) {
  static const char* const paths[] = {"/anquan/jjbjzs.html", "/ebook/index?curriclumId=25", "/evaluate-info.html?t=5"};
  // The bounds must match the paths array, as tag indexes it directly below. Tag 1 gives the
  // "/ebook/index" page, while -1 and 3 give nullopt.
  if (tag < 0 || tag > 2) return std::nullopt;
  const auto hosts = RequestHosts::current();
  return "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + paths[tag];
}

void CompetitionRecords::noteCompetition(std::int64_t compId, const std::string& name) {
  // A second name for the same id replaces the first.
  SharedInstance<CompetitionNames>::get()->names[compId] = name;
}

std::optional<std::string> CompetitionRecords::competitionName(std::int64_t compId) {
  // Looks up with find, since operator[] would add an empty name for an unknown id.
  const auto& names = SharedInstance<CompetitionNames>::get()->names;
  auto it = names.find(compId);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// True means the post was started, not that it was accepted: the request runs on after the return
// and its reply is not looked at here. False means there was no address to post to.
bool CompetitionRecords::postCertificate(const std::string& pictureAddress) {
  const auto url = SVRequestHelper::urlOfPublishShuoSHuoWithPicUrl();
  if (!url) return false;
  auto request = net::FormDataRequest::requestWithURL(*url);
  request->addPostValue("content", "#竞赛证书#");
  request->addPostValue("pic_url", pictureAddress);
  // The headers have to be set before the start, as they go out with the request.
  SVRequestHelper::setHttpRequestHead(*request);
  request->startAsynchronous();
  return true;
}
