/*
 * Sends the group requests: each method packs its arguments into JSON and hands them to the
 * inherited GET or POST call, with the answer class to parse into and a type constant. That
 * constant selects the URL in GroupRequestsHandle, so init() has to install the handle and
 * analyser classes before a request is made.
 */
#include "relations/screens/data/GroupRequestsDataController.h"

#include "relations/contact/SVURContactRequestDataAn.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/data/GroupRequestsHandle.h"

// The base init runs first, so the two classes set here are not overwritten by whatever it sets
// up.
void GroupRequestsDataController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(GroupRequestsHandle::handleClass());
  setObjAnClass(SVURContactRequestDataAn::analyserClass());
}

void GroupRequestsDataController::createGroupWithParam(const rt::Json& fields, const rt::Json& userInfo) {
  (void)doPostRequest(fields, AnswerClass::of<SVModelGroupInfo>(), GroupRequestsHandle::kCreateGroup, userInfo);
}

void GroupRequestsDataController::requestSchoolGroups(int schoolId, int page, int pageSize, const rt::Json& userInfo) {
  (void)doGetRequest({{"schoolId", schoolId}, {"page", page}, {"pageSize", pageSize}},
                     AnswerClass::of<SVModelGroupInfos>(), GroupRequestsHandle::kSchoolGroups, userInfo);
}

void GroupRequestsDataController::requestGroupInfo(int groupId) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelGroupInfo>(), GroupRequestsHandle::kGroupInfo);
}

void GroupRequestsDataController::requestJoinGroup(int groupId, int userId,
                                                   const std::optional<std::string>& verifymsg,
                                                   const rt::Json& userInfo) {
  rt::Json query{{"groupId", groupId}, {"userId", userId}};
  // An absent message leaves the key out, while a present but empty string is still sent as
  // "verifymsg".
  if (verifymsg) query["verifymsg"] = *verifymsg;
  (void)doGetRequest(query, AnswerClass::of<SVModelGroupInfo>(), GroupRequestsHandle::kJoinGroup, userInfo);
}
