/*
 * Sends a handful of user, family, group and class requests and marks a looked-up user before
 * passing the answer on. The type number given to doGetRequest selects the path in
 * SVURRequestHandle, and finishRequestDatas uses it again to recognise the user lookup. The family
 * ids come from relationListIds, which the search relation controller's source defines.
 */
#include "relations/search/SVURSearchAllTypeDataController.h"

#include <algorithm>

#include "platform/runtime/values/JsonValue.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/search/SVURRequestDataAn.h"
#include "relations/search/SVURRequestHandle.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

void SVURSearchAllTypeDataController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURRequestHandle::handleClass());
  setObjAnClass(SVURRequestDataAn::analyserClass());
}

void SVURSearchAllTypeDataController::searchFriendByUseridWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::of<SVURUserInfoModel>(), 102, dict);
}

void SVURSearchAllTypeDataController::sendBindFamilyRequestWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::dictionary(), 107, dict);
}

void SVURSearchAllTypeDataController::sendGetSchoolGroupRequestWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::dictionary(), 109, dict);
}

// The caller's userinfo goes along as the last argument, where the other requests here repeat
// their query.
void SVURSearchAllTypeDataController::sendGetSchoolGroupByNameWithDictionary(const rt::Json& dict,
                                                                             const rt::Json& userinfo) {
  (void)doGetRequest(dict, AnswerClass::of<SVModelClassInfos>(), 110, userinfo);
}

void SVURSearchAllTypeDataController::getClassByID(int classId) {
  const rt::Json query{{"classId", classId}};
  (void)doGetRequest(query, AnswerClass::of<SVModelClassInfo>(), 108, query);
}

void SVURSearchAllTypeDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                         const rt::Json& userInfo, const RequestResult& result) {
  // An empty result takes the failure path without an error value and must return here, or the
  // base would also finish it as an answer.
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  if (request && request->type() == 102) {
    if (auto person = result.objectAs<SVURUserInfoModel>()) {
      // This controller marks family members, not friends.
      const auto family = relationListIds(SVFriendModel::kFamilyList);
      const std::string id = person->userId ? rt::stringValue(*person->userId) : std::string();
      // Assigned on both outcomes, so a person outside the family list ends up false. The mark is
      // set before the base call below, so it is in place when the answer is passed on.
      person->isFriend = std::find(family.begin(), family.end(), id) != family.end();
    }
  }
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
