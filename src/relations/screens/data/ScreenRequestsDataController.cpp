/*
 * Sends the relation screens' requests by packing arguments into JSON and passing them to the
 * inherited GET or POST call with an answer class and a type constant. ScreenRequestsHandle turns
 * the constant into a URL, so init() must have installed it first. Results are not returned here:
 * the call's return value is dropped and the answer goes to the delegate.
 */
#include "relations/screens/data/ScreenRequestsDataController.h"

#include "relations/contact/SVURContactRequestDataAn.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/data/ScreenRequestsHandle.h"

void ScreenRequestsDataController::init() {
  // Base setup comes before the handle and analyser are chosen, so these choices are the ones that
  // stay.
  SVHTTPRequestCon::init();
  setObjHaClass(ScreenRequestsHandle::handleClass());
  setObjAnClass(SVURContactRequestDataAn::analyserClass());
}

void ScreenRequestsDataController::createGroupWithParam(const rt::Json& fields, const rt::Json& userInfo) {
  (void)doPostRequest(fields, AnswerClass::of<SVModelGroupInfo>(), ScreenRequestsHandle::kCreateGroup, userInfo);
}

void ScreenRequestsDataController::requestSchoolGroups(int schoolId, int page, int pageSize, const rt::Json& userInfo) {
  (void)doGetRequest({{"schoolId", schoolId}, {"page", page}, {"pageSize", pageSize}},
                     AnswerClass::of<SVModelGroupInfos>(), ScreenRequestsHandle::kSchoolGroups, userInfo);
}

void ScreenRequestsDataController::requestGroupInfo(int groupId) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelGroupInfo>(), ScreenRequestsHandle::kGroupInfo);
}

void ScreenRequestsDataController::requestJoinGroup(int groupId, int userId,
                                                   const std::optional<std::string>& verifymsg,
                                                   const rt::Json& userInfo) {
  rt::Json query{{"groupId", groupId}, {"userId", userId}};
  // Only a message that exists adds the key; an empty one still counts as existing and is sent.
  if (verifymsg) query["verifymsg"] = *verifymsg;
  (void)doGetRequest(query, AnswerClass::of<SVModelGroupInfo>(), ScreenRequestsHandle::kJoinGroup, userInfo);
}

// The user info travels with the request, so the caller can tell which notice an answer belongs to
// when several are pending.
void ScreenRequestsDataController::agreeNoticeId(const std::string& noticeId, const rt::Json& userinfo) {
  (void)doGetRequest({{"noticeId", noticeId}}, AnswerClass::dictionary(), ScreenRequestsHandle::kAgreeNotice, userinfo);
}

void ScreenRequestsDataController::refuseNoticeId(const std::string& noticeId, const rt::Json& userinfo) {
  (void)doGetRequest({{"noticeId", noticeId}}, AnswerClass::dictionary(), ScreenRequestsHandle::kRefuseNotice,
                     userinfo);
}

// No user info is attached, so the delegate can recognise this answer only by its request. The key
// here is "verifyMsg", with a capital M, unlike the "verifymsg" of requestJoinGroup.
void ScreenRequestsDataController::bindFamily(const std::string& userId, int relationRole, const std::string& verifyMsg) {
  (void)doGetRequest({{"userId", userId}, {"relationRole", relationRole}, {"verifyMsg", verifyMsg}},
                     AnswerClass::dictionary(), ScreenRequestsHandle::kBindFamily);
}

// The message is sent even when empty, as in bindFamily.
void ScreenRequestsDataController::addFriend(const std::string& userId, const std::string& verifyMsg) {
  (void)doGetRequest({{"userId", userId}, {"verifyMsg", verifyMsg}}, AnswerClass::dictionary(),
                     ScreenRequestsHandle::kAddFriend);
}
