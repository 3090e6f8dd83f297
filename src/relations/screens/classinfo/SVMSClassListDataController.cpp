/*
 * Requests a user's class list and screens the reply before the base class passes it on. model_ is
 * stored before that hand-over, so a receiver can already read it through model().
 */
#include "relations/screens/classinfo/SVMSClassListDataController.h"

#include "request/core/SVRequestConnection.h"

void SVMSClassListDataController::doGetRequestClassList(const std::string& userId) {
  const rt::Json params{{"userId", userId}};
  (void)doGetRequest(params, AnswerClass::of<SVModelClassList>(), kClassListType, params);
}

void SVMSClassListDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json& userInfo, const RequestResult& result) {
  // Checked before the type, so an error result of any type takes the failure path.
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  if (!request || request->type() != kClassListType) return;
  auto list = result.objectAs<SVModelClassList>();
  // An unreadable reply leaves the earlier model_ in place.
  if (!list) {
    SVHTTPRequestCon::failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  model_ = list;
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
