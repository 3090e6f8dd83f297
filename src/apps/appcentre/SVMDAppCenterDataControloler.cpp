/*
 * Builds the query for one catalogue page and turns its reply into desk entries. Both request
 * methods send type 114 and pass their own parameters along as user info, so the delegate can tell
 * from "currentPage" which page came back. finishRequestDatas sorts each answer: an absent result
 * becomes a failure, an error goes on untouched, and a model is converted first.
 */
#include "apps/appcentre/SVMDAppCenterDataControloler.h"

#include "apps/appcentre/AppEntries.h"
#include "apps/appcentre/AppSystemSigning.h"
#include "foundation/session/CurrentUser.h"
#include "request/core/SVRequestConnection.h"

rt::Json SVMDAppCenterDataControloler::pageQuery(int currentPage) {
  return {{"auth", appsystem::auth("")},
          {"userId", CurrentUser::currentUserId().value_or("")},
          {"currentPage", std::to_string(currentPage)},
          {"platform", "4"},
          {"pageSize", std::to_string(kPageSize)}};
}

void SVMDAppCenterDataControloler::doGetAppTableRequest(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::of<SVModelAppCenters>(), 114, params);
}

void SVMDAppCenterDataControloler::doGetAppMoreTableRequest(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::of<SVModelAppCenters>(), 114, params);
}

void SVMDAppCenterDataControloler::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                      const rt::Json& userInfo, const RequestResult& result) {
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  if (result.isError() || !request) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  if (request->type() != 114) return;
  // Each reply replaces the model, so appModels_ holds the last page answered, not the pages
  // gathered so far.
  appModels_ = result.objectAs<SVModelAppCenters>();
  // The page is made even when there is no model, so the delegate gets an empty list instead of a
  // null object.
  auto page = std::make_shared<AppCentrePage>();
  if (appModels_) page->entries = appsystem::peopleFromApps(*appModels_);
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, RequestResult::object(page));
}
