#include "relations/contact/SVURContactDatasController.h"

#include "relations/contact/SVURContactRequestDataAn.h"
#include "relations/contact/SVURContactRequestHandle.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/search/SVURGroupSearchParam.h"
#include "request/core/SVRequestConnection.h"

namespace {

// Adds `value` under `key` unless it is missing.
void putIfGiven(rt::Json& params, const char* key, const rt::Json& value) {
  if (!value.is_null()) params[key] = value;
}

AnswerClass contactReply() { return AnswerClass::dictionary(); }

}  // namespace

void SVURContactDatasController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURContactRequestHandle::handleClass());
  setObjAnClass(SVURContactRequestDataAn::analyserClass());
}

// ---- users, password and mobile

void SVURContactDatasController::verifyKey(const std::optional<std::string>& password, const rt::Json& userinfo) {
  if (!password) return;
  (void)doPostRequest({{"pwd", *password}}, contactReply(), SVURContactRequestHandle::kVerifyPassword, userinfo);
}

void SVURContactDatasController::alterOldKey(const std::optional<std::string>& oldPassword,
                                             const std::optional<std::string>& newPassword, const rt::Json& userinfo) {
  (void)userinfo;
  if (!oldPassword || !newPassword) return;
  (void)doPostRequest({{"oldPwd", *oldPassword}, {"newPwd", *newPassword}}, contactReply(),
                      SVURContactRequestHandle::kSetPassword);
}

void SVURContactDatasController::verifyIsBindMobile(const rt::Json& userInfo) {
  (void)doPostRequest(rt::Json::object(), contactReply(), 3, userInfo);
}

void SVURContactDatasController::findUserByMobile(const rt::Json& mobile, const rt::Json& userInfo) {
  if (mobile.is_null()) return;
  (void)doPostRequest({{"mobile", mobile}}, AnswerClass::of<SVFriendModel>(), 4, userInfo);
}

void SVURContactDatasController::bindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                           const rt::Json& userInfo) {
  sendMobile(SVURContactRequestHandle::kBindMobile, mobile, userInfo);
}

void SVURContactDatasController::unbindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                             const rt::Json& userInfo) {
  sendMobile(SVURContactRequestHandle::kUnbindMobile, mobile, userInfo);
}

void SVURContactDatasController::sendMobile(std::int32_t type, const std::optional<std::string>& mobile,
                                            const rt::Json& userInfo) {
  if (!mobile) return;
  (void)doPostRequest({{"mobile", *mobile}}, contactReply(), type, userInfo);
}

void SVURContactDatasController::getFriendMessageWithUserId(const rt::Json& userID, const rt::Json& length) {
  if (userID.is_null()) return;
  (void)doGetRequest({{"userID", userID}, {"length", length}}, contactReply(), 7);
}

void SVURContactDatasController::getAlbumsWithUserId(const rt::Json& userId, const rt::Json& page,
                                                     const rt::Json& pageSize) {
  if (userId.is_null()) return;
  (void)doGetRequest({{"userId", userId}, {"page", page}, {"pageSize", pageSize}}, contactReply(), 8);
}

void SVURContactDatasController::sendModifyTime(std::int32_t type, const rt::Json& modifyTime, rt::Json params,
                                                const AnswerClass& anClass, const rt::Json& userInfo) {
  if (modifyTime.is_null()) return;
  rt::Json all{{"modifyTime", modifyTime}};
  all.update(params);
  (void)doGetRequest(all, anClass, type, userInfo);
}

// ---- classes

void SVURContactDatasController::getMyClassList(const rt::Json& userInfo) {
  (void)doGetRequest(rt::Json::object(), AnswerClass::of<SVModelClassInfos>(), 9, userInfo);
}

void SVURContactDatasController::refreshClassList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(10, modifyTime, rt::Json::object(), AnswerClass::of<SVModelClassInfos>(), userinfo);
}

void SVURContactDatasController::getClassMemberList(std::int64_t classid, int flag, int role,
                                                    const rt::Json& userinfo) {
  (void)doGetRequest({{"classid", classid}, {"flag", flag}, {"role", role}}, AnswerClass::of<SVFriendModels>(), 11,
                     userinfo);
}

void SVURContactDatasController::refreshClassMemeberList(const rt::Json& modifyTime, std::int64_t classId, int flag,
                                                         int role, const rt::Json& userinfo) {
  sendModifyTime(12, modifyTime, {{"classid", classId}, {"flag", flag}, {"role", role}},
                 AnswerClass::of<SVFriendModels>(), userinfo);
}

void SVURContactDatasController::getClassInfoById(std::int64_t classid, const rt::Json& userinfo) {
  (void)doGetRequest({{"classid", classid}}, AnswerClass::of<SVModelClassInfo>(), 13, userinfo);
}

// ---- groups

void SVURContactDatasController::createGroup(const std::shared_ptr<SVModel>& param, const rt::Json& userinfo) {
  const rt::Json params = param ? param->toDictionary() : rt::Json::object();
  (void)doPostRequest(params, AnswerClass::of<SVModelGroupInfo>(), 14, userinfo);
}

void SVURContactDatasController::searchGroup(const std::shared_ptr<SVURGroupSearchParam>& param,
                                             const rt::Json& userinfo) {
  // The request layer escapes the whole query once and the server decodes it
  // once, so the search text goes as typed.
  rt::Json params = param ? param->toDictionary() : rt::Json::object();
  params.erase("groupType");
  (void)doGetRequest(params, AnswerClass::of<SVModelGroupInfos>(), 15, userinfo);
}

void SVURContactDatasController::searchSchoolGroup(std::int64_t schoolId, const rt::Json& search, int page,
                                                   int pagesize, const rt::Json& userinfo) {
  rt::Json params{{"schoolId", schoolId}, {"page", page}, {"pageSize", pagesize}};
  putIfGiven(params, "search", search);
  (void)doGetRequest(params, AnswerClass::of<SVModelGroupInfos>(), 16, userinfo);
}

void SVURContactDatasController::getMyGroupList(const rt::Json& userInfo) {
  (void)doGetRequest(rt::Json::object(), AnswerClass::of<SVModelGroupInfos>(), 17, userInfo);
}

void SVURContactDatasController::refreshMyGroupList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(18, modifyTime, rt::Json::object(), AnswerClass::of<SVModelGroupInfos>(), userinfo);
}

void SVURContactDatasController::getGroupMemberList(std::int64_t groupId, int role, const rt::Json& userinfo) {
  (void)doGetRequest({{"groupId", groupId}, {"role", role}}, AnswerClass::of<SVFriendModels>(), 19, userinfo);
}

void SVURContactDatasController::refreshGroupMemberList(const rt::Json& modifyTime, std::int64_t groupId, int role,
                                                        const rt::Json& userinfo) {
  sendModifyTime(20, modifyTime, {{"groupId", groupId}, {"role", role}}, AnswerClass::of<SVFriendModels>(), userinfo);
}

void SVURContactDatasController::getGroupInfoById(std::int64_t groupId, const rt::Json& userinfo) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelGroupInfo>(), 21, userinfo);
}

void SVURContactDatasController::getJoinGroupAuthority(std::int64_t groupId, const rt::Json& userinfo) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelGroupInfo>(), 22, userinfo);
}

void SVURContactDatasController::requestJoinGroup(std::int64_t groupId, std::int64_t userid,
                                                  const rt::Json& verifymsg, const rt::Json& userinfo) {
  rt::Json params{{"groupId", groupId}, {"userId", userid}};
  putIfGiven(params, "verifymsg", verifymsg);
  (void)doGetRequest(params, AnswerClass::of<SVModelGroupInfo>(), 23, userinfo);
}

void SVURContactDatasController::quitGroup(std::int64_t groupId, std::int64_t userid, const rt::Json& userinfo) {
  rt::Json params{{"groupId", groupId}};
  if (userid >= 1) params["userId"] = userid;
  (void)doGetRequest(params, AnswerClass::of<SVModel>(), 24, userinfo);
}

void SVURContactDatasController::dissolutionGroup(std::int64_t groupId, const rt::Json& userinfo) {
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModel>(), 25, userinfo);
}

void SVURContactDatasController::modifyGroupInfo(std::int64_t groupId, const rt::Json& groupName,
                                                 const rt::Json& groupDesc, const rt::Json& userinfo) {
  if (groupName.is_null()) return;
  rt::Json params{{"groupId", groupId}, {"groupName", groupName}};
  putIfGiven(params, "groupDesc", groupDesc);
  (void)doGetRequest(params, AnswerClass::of<SVModel>(), 26, userinfo);
}

// ---- family and friends

void SVURContactDatasController::getMyFamilyList(const rt::Json& userInfo) {
  (void)doGetRequest(rt::Json::object(), AnswerClass::of<SVFriendModels>(), 27, userInfo);
}

void SVURContactDatasController::refreshMyFamilyList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(28, modifyTime, rt::Json::object(), AnswerClass::of<SVFriendModels>(), userinfo);
}

void SVURContactDatasController::bindFamily(const rt::Json& userId, int relationRole, const rt::Json& verifyMsg,
                                            const rt::Json& userinfo) {
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  params["relationRole"] = relationRole;
  putIfGiven(params, "verifyMsg", verifyMsg);
  (void)doGetRequest(params, AnswerClass::of<SVModel>(), 29, userinfo);
}

void SVURContactDatasController::delFamily(const rt::Json& userId, const rt::Json& userinfo) {
  (void)doGetRequest({{"userId", userId}}, AnswerClass::of<SVModel>(), 30, userinfo);
}

void SVURContactDatasController::getMyFriendList(const rt::Json& userInfo) {
  (void)doGetRequest(rt::Json::object(), AnswerClass::of<SVFriendModels>(), 31, userInfo);
}

void SVURContactDatasController::refreshMyFriendList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(32, modifyTime, rt::Json::object(), AnswerClass::of<SVFriendModels>(), userinfo);
}

void SVURContactDatasController::getFriendMayKnow(const rt::Json& userInfo) {
  (void)doGetRequest(rt::Json::object(), AnswerClass::of<SVFriendModels>(), 33, userInfo);
}

void SVURContactDatasController::getUserInfo(const rt::Json& userId, const rt::Json& userinfo) {
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  (void)doGetRequest(params, AnswerClass::of<SVFriendModel>(), 34, userinfo);
}

void SVURContactDatasController::searchFriendByUserId(const rt::Json& userId) {
  if (userId.is_null()) return;
  (void)doGetRequest({{"userId", userId}}, AnswerClass::of<SVFriendModel>(), 34);
}

void SVURContactDatasController::searchFriendByname(const rt::Json& userName, std::int64_t schoolId, int page,
                                                    int pagesize, const rt::Json& userinfo) {
  if (userName.is_null()) return;
  (void)doGetRequest({{"userName", userName}, {"schoolId", schoolId}, {"page", page}, {"pagesize", pagesize}},
                     AnswerClass::of<SVFriendModels>(), 35, userinfo);
}

void SVURContactDatasController::getFriendAuthority(std::int64_t userId, const rt::Json& userinfo) {
  (void)doGetRequest({{"userId", userId}}, AnswerClass::of<SVModel>(), 36, userinfo);
}

void SVURContactDatasController::addFriend(const rt::Json& userId, const rt::Json& verifyMsg, const rt::Json& answer,
                                           const rt::Json& userinfo) {
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  putIfGiven(params, "verifyMsg", verifyMsg);
  putIfGiven(params, "answer", answer);
  (void)doGetRequest(params, AnswerClass::of<SVModel>(), 37, userinfo);
}

void SVURContactDatasController::delFriend(const rt::Json& userId, const rt::Json& userinfo) {
  (void)userinfo;
  if (userId.is_null()) return;
  (void)doGetRequest({{"userId", userId}}, AnswerClass::of<SVModel>(), 38, userId);
}

// ---- public accounts

void SVURContactDatasController::getMyPublicCodeList(int type, const rt::Json& userinfo) {
  (void)doGetRequest({{"type", type}}, AnswerClass::of<SVModelPublics>(), 39, userinfo);
}

void SVURContactDatasController::refreshMyPublicCodeList(int type, const rt::Json& modifyTime,
                                                         const rt::Json& userinfo) {
  sendModifyTime(40, modifyTime, {{"type", type}}, AnswerClass::of<SVModelPublics>(), userinfo);
}

void SVURContactDatasController::getPublicCodeInfo(std::int64_t publicId, const rt::Json& userinfo) {
  (void)doGetRequest({{"publicId", publicId}}, AnswerClass::of<SVModelPublic>(), 41, userinfo);
}

void SVURContactDatasController::searchPublicCode(int type, const rt::Json& keyWord, int page, int pagesize,
                                                  const rt::Json& userinfo) {
  rt::Json params{{"type", type}, {"page", page}, {"pagesize", pagesize}};
  putIfGiven(params, "KeyWord", keyWord);
  (void)doGetRequest(params, AnswerClass::of<SVModelPublics>(), 42, userinfo);
}

void SVURContactDatasController::cancelConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo) {
  (void)doGetRequest({{"publicId", publicId}}, AnswerClass::of<SVModel>(), 43, userinfo);
}

void SVURContactDatasController::addConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo) {
  (void)doGetRequest({{"publicId", publicId}}, AnswerClass::of<SVModel>(), 44, userinfo);
}

void SVURContactDatasController::getPublicCodeMenu(std::int64_t publicId, const rt::Json& userinfo) {
  (void)doGetRequest({{"publicId", publicId}}, contactReply(), 45, userinfo);
}

// ---- discussions

void SVURContactDatasController::disposeDscussionWithUserId(const rt::Json& userIds) {
  if (userIds.is_null()) return;
  (void)doPostRequest({{"userIds", userIds}}, AnswerClass::of<SVModelDiscussInfo>(), kCreateDiscussionType);
}

void SVURContactDatasController::queryDiscussionInformationWithDiscussionId(const rt::Json& groupId) {
  if (groupId.is_null()) return;
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVModelDiscussInfo>(), kDiscussionInfoType, groupId);
}

void SVURContactDatasController::queryDiscussionMembersWithDiscussionId(const rt::Json& groupId,
                                                                        const rt::Json& userInfo) {
  if (groupId.is_null()) return;
  (void)doGetRequest({{"groupId", groupId}}, AnswerClass::of<SVDiscussionMembers>(), kDiscussionMembersType,
                     userInfo);
}

void SVURContactDatasController::addDiscussionMemberWithUserId(const rt::Json& userIds, const rt::Json& groupId) {
  if (userIds.is_null() || groupId.is_null()) return;
  (void)doPostRequest({{"userIds", userIds}, {"groupId", groupId}}, contactReply(), 49, groupId);
}

void SVURContactDatasController::deleteDiscussionMemberWithUserId(const rt::Json& userId, const rt::Json& groupId,
                                                                  std::int64_t userInfo) {
  if (userId.is_null() || groupId.is_null()) return;
  (void)doPostRequest({{"userId", userId}, {"groupId", groupId}}, contactReply(), 50, userInfo);
}

void SVURContactDatasController::quitDiscussionWithGroupId(const rt::Json& groupId) {
  if (groupId.is_null()) return;
  (void)doPostRequest({{"groupId", groupId}}, contactReply(), 51, groupId);
}

void SVURContactDatasController::changeDiscussionNameWithGroupId(const rt::Json& groupId,
                                                                 const rt::Json& groupName) {
  if (groupId.is_null() || groupName.is_null()) return;
  (void)doGetRequest({{"groupId", groupId}, {"groupName", groupName}}, contactReply(), 52, groupName);
}

// ---- notices

void SVURContactDatasController::agreeNoticeId(const rt::Json& noticeId, const rt::Json& userinfo) {
  if (noticeId.is_null()) return;
  (void)doGetRequest({{"noticeId", noticeId}}, AnswerClass::of<SVModel>(), 53, userinfo);
}

void SVURContactDatasController::refuseNoticeId(const rt::Json& noticeId, const rt::Json& userinfo) {
  if (noticeId.is_null()) return;
  (void)doGetRequest({{"noticeId", noticeId}}, AnswerClass::of<SVModel>(), 54, userinfo);
}

// ---- replies

void SVURContactDatasController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  const std::int32_t type = request ? request->type() : -1;
  if (type == kCreateDiscussionType) {
    if (auto created = result.objectAs<SVModelDiscussInfo>()) queryDiscussionInformationWithDiscussionId(created->groupId.value_or(nullptr));
  } else if (type == kDiscussionInfoType) {
    if (auto info = result.objectAs<SVModelDiscussInfo>()) {
      queryDiscussionMembersWithDiscussionId(info->groupId.value_or(nullptr), info->toDictionary());
    }
  }
  if (result.isNothing()) {
    SVHTTPRequestCon::failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
