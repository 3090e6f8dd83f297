/*
 * Asks for the members of a group or a class, the two calls differing in the request type alone,
 * and takes both replies in one override that keeps the list before the base class passes it on.
 */
#include "relations/screens/classinfo/SVMSClassMemberDataController.h"

#include "request/core/SVRequestConnection.h"

void SVMSClassMemberDataController::doRequestQunMember(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::of<SVModelClassMembers>(), kGroupMembersType, params);
}

void SVMSClassMemberDataController::doRequestClassMember(const rt::Json& params) {
  (void)doGetRequest(params, AnswerClass::of<SVModelClassMembers>(), kClassMembersType, params);
}

void SVMSClassMemberDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                       const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  // A missing request gives -1, which matches neither member type, so such a reply is dropped.
  const std::int32_t type = request ? request->type() : -1;
  if (type != kClassMembersType && type != kGroupMembersType) return;
  auto members = result.objectAs<SVModelClassMembers>();
  if (!members) {
    SVHTTPRequestCon::failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  // Kept before the base call, so models() is already current when the delegate hears of the
  // reply.
  models_ = members;
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
