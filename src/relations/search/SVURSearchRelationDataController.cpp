/*
 * Sends the people, school, class and group requests and reworks some replies before they go on.
 * The sending methods hand their fields to doGetRequest or doPostRequest with an answer class and
 * a type number; that number selects the path in SVURRequestHandle and later the case in
 * finishRequestDatas. There, user results are marked from the relation store, a class or group is
 * kept in modelss_, or a reply dictionary is replaced by a model. SVHTTPRequestCon then takes over
 * the result.
 */
#include "relations/search/SVURSearchRelationDataController.h"

#include <algorithm>

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/search/SVURCreateGroupModel.h"
#include "relations/search/SVURMayKonwDataModel.h"
#include "relations/search/SVURMemberDataModel.h"
#include "relations/search/SVURRequestDataAn.h"
#include "relations/search/SVURRequestHandle.h"
#include "relations/search/SVURSchoolDataModel.h"
#include "relations/search/SVURJoinGroupDataModel.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

std::vector<std::string> relationListIds(const char* listId) {
  std::vector<std::string> ids;
  // When the store gives no rows object the list stays empty, so callers simply find no match.
  if (auto rows = SVListDB::shareListDB()->queryFriendsByGroupId(listId, 0)) {
    for (const auto& item : rows->items()) {
      // The cast is unchecked: it relies on the rows of this query being SVFriendModel objects.
      ids.push_back(relations::textOf(std::static_pointer_cast<SVFriendModel>(item)->userId));
    }
  }
  return ids;
}

namespace {

// A person without a userId counts as unknown. The id is turned into text first, because
// relationListIds delivers text.
bool searchIsKnown(const std::vector<std::string>& ids, const SVField& userId) {
  return userId && std::find(ids.begin(), ids.end(), rt::stringValue(*userId)) != ids.end();
}

}  // namespace

void SVURSearchRelationDataController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURRequestHandle::handleClass());
  setObjAnClass(SVURRequestDataAn::analyserClass());
}

void SVURSearchRelationDataController::getMayKnowRequestWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::of<SVURMayKonwDataModels>(), 100, dict);
}

void SVURSearchRelationDataController::getSearchFriendBynameWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::of<SVURUserInfoModels>(), 101, dict);
}

void SVURSearchRelationDataController::getSearchFriendByUseridWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::of<SVURUserInfoModel>(), 102, dict);
}

void SVURSearchRelationDataController::doRequestAddFriendWithFriendId(const rt::Json& friendId,
                                                                      const std::string& verifyMsg,
                                                                      const rt::Json& /*answer*/) {
  const rt::Json query{{"frienduserId", friendId}, {"verifymsg", verifyMsg}, {"answer", "nil"}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 103, query);
}

void SVURSearchRelationDataController::doRequestDeleFriendWithFriendId(const rt::Json& friendId) {
  const rt::Json query{{"frienduserId", friendId}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 121, query);
}

void SVURSearchRelationDataController::doRequestBindFamilyWith(const rt::Json& familyUserId,
                                                               const rt::Json& relationTypeId,
                                                               const std::string& verifyMsg) {
  const rt::Json query{{"familyUserId", familyUserId}, {"relationTypeId", relationTypeId}, {"verifymsg", verifyMsg}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 120, query);
}

void SVURSearchRelationDataController::doRequestDeleteFamilyWith(const rt::Json& familyUserId) {
  const rt::Json query{{"familyUserId", familyUserId}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 122, query);
}

// Types 104 and 105 share one path; this one sends no "wd". The last argument is the bare area
// code, not the query object that searchSchoolWithName passes.
void SVURSearchRelationDataController::getSchoolWithAreaCode(const std::string& areaCode) {
  (void)doGetRequest({{"areaCode", areaCode}}, AnswerClass::of<SVURSchoolDataModels>(), 104, areaCode);
}

void SVURSearchRelationDataController::searchSchoolWithName(const std::string& name, const std::string& areaCode) {
  // The request layer escapes the whole query once; the name goes in as it is.
  const rt::Json query{{"areaCode", areaCode}, {"wd", name}};
  (void)doGetRequest(query, AnswerClass::of<SVURSchoolDataModels>(), 105, query);
}

void SVURSearchRelationDataController::searchClassListWithSchoolId(int schoolId, int grade, int period) {
  const rt::Json query{{"schoolId", schoolId}, {"grade", grade}, {"period", period}};
  (void)doGetRequest(query, AnswerClass::of<SVModelClassInfos>(), 106, query);
}

void SVURSearchRelationDataController::doRequestSearchClassByClassId(const rt::Json& classId) {
  const rt::Json query{{"classId", classId}};
  (void)doGetRequest(query, AnswerClass::of<SVModelClassInfo>(), 108, query);
}

void SVURSearchRelationDataController::doRequestSearchGroupInfoByGroupId(const rt::Json& groupId) {
  const rt::Json query{{"groupId", groupId}};
  (void)doGetRequest(query, AnswerClass::of<SVModelClassInfo>(), 118, query);
}

// The raw dictionary is asked for because finishRequestDatas builds the SVClassModel for type 117
// itself; changing the answer class here means changing that case too.
void SVURSearchRelationDataController::joinClassWithClassId(int classId, int userrole, const std::string& verifymsg) {
  const rt::Json query{{"classId", classId}, {"userrole", userrole}, {"verifymsg", verifymsg}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 117, query);
}

void SVURSearchRelationDataController::doRequestQuitClassWithClassId(int classId) {
  const rt::Json query{{"classId", classId}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 116, query);
}

// The paging values travel in the query only; userinfo is handed on as the caller gave it.
void SVURSearchRelationDataController::getSchoolGroupWithSchoolID(int schoolId, int page, int pagesize,
                                                                  const rt::Json& userinfo) {
  (void)doGetRequest({{"schoolId", schoolId}, {"page", page}, {"pagesize", pagesize}},
                     AnswerClass::of<SVModelClassInfos>(), 109, userinfo);
}

// Uses the same type as doRequestSearchGroupInfoByGroupId, so its answer also replaces modelss_.
// The difference is that the caller chooses userinfo.
void SVURSearchRelationDataController::searchGropByGroupId(int groupId, const rt::Json& userinfo) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelClassInfo>(), 118, userinfo);
}

void SVURSearchRelationDataController::joinGroupWithGroupId(int groupId, const std::optional<std::string>& message,
                                                            const rt::Json& userinfo) {
  rt::Json query{{"groupId", groupId}};
  // Without a message the key is left out altogether, while an empty message is still sent as an
  // empty "verifymsg".
  if (message) query["verifymsg"] = *message;
  (void)doGetRequest(query, AnswerClass::of<SVURJoinGroupDataModel>(), 113, userinfo);
}

// A null pram posts an empty object. As with type 117, the dictionary answer is turned into a
// model in finishRequestDatas.
void SVURSearchRelationDataController::createNewGroupWithPram(const std::shared_ptr<SVModel>& pram,
                                                              const rt::Json& userinfo) {
  (void)doPostRequest(pram ? pram->toDictionary() : rt::Json::object(), AnswerClass::dictionary(), 111, userinfo);
}

// This and createNewGroupWithPram are the two requests here that go out as POST.
void SVURSearchRelationDataController::getMembersOfGroup(int groupId) {
  const rt::Json fields{{"groupId", groupId}};
  (void)doPostRequest(fields, AnswerClass::of<SVURMemberDataModels>(), 112, fields);
}

// The last argument is the bare group id, while quitGroup passes its whole query object, so code
// reading it must treat the two types differently.
void SVURSearchRelationDataController::dissolveGroup(int groupId) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::dictionary(), 114, groupId);
}

void SVURSearchRelationDataController::quitGroup(int groupId) {
  const rt::Json query{{"groupId", groupId}};
  (void)doGetRequest(query, AnswerClass::dictionary(), 115, query);
}

void SVURSearchRelationDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                          const rt::Json& userInfo, const RequestResult& result) {
  // An empty result is reported as a failure without an error value, and the return keeps it from
  // being finished as well.
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  // Errors and results without a request go to the base unchanged. This has to come before the
  // switch, which reads request->type() and expects a successful reply.
  if (result.isError() || !request) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  // result is const, so a copy is passed on. Cases 111 and 117 replace it; the user cases alter
  // the model that the result already holds.
  RequestResult answer = result;
  switch (request->type()) {
    case 100:
    case 101:
      if (auto list = result.objectAs<SVModels>()) {
        // Both lists are read once, before the loop, and joined, since either one is enough for
        // the mark. Friends 7, 9 and family 9, 12 give 7, 9, 9, 12; the repeat does not affect the
        // lookup.
        auto ids = relationListIds(SVFriendModel::kFriendsList);
        const auto family = relationListIds(SVFriendModel::kFamilyList);
        ids.insert(ids.end(), family.begin(), family.end());
        for (const auto& item : list->items()) {
          // Type 101 asks for SVURUserInfoModel items and type 100 for SVURMayKonwDataModel items.
          // The item's own class decides here, so one loop serves both.
          if (auto person = std::dynamic_pointer_cast<SVURUserInfoModel>(item)) {
            person->isFriend = searchIsKnown(ids, person->userId);
          } else if (auto known = std::dynamic_pointer_cast<SVURMayKonwDataModel>(item)) {
            known->isFriend = searchIsKnown(ids, known->userId);
          }
        }
      }
      break;
    case 102:
      if (auto person = result.objectAs<SVURUserInfoModel>()) {
        // Only ever sets the mark; a person who is not found keeps the model's default of false.
        if (searchIsKnown(relationListIds(SVFriendModel::kFriendsList), person->userId)) person->isFriend = true;
      }
      break;
    case 108:
    case 118:
      // Stored before the base call, so modelss() is already current when the answer is passed on.
      // A successful reply without such a model clears the earlier one, while an error reply
      // returned above and leaves it.
      modelss_ = result.objectAs<SVModelClassInfo>();
      break;
    case 111:
      answer = RequestResult::object(SVURCreateGroupModel::createWithDictionary(result.dictionary()));
      break;
    case 117:
      // SVClassModel is created from a shared pointer, so the reply dictionary is wrapped in a new
      // shared object first.
      answer = RequestResult::object(SVClassModel::createWithDictionary(std::make_shared<const rt::Json>(result.dictionary())));
      break;
    default:
      break;
  }
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, answer);
}
