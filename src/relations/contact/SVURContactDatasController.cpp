/*
 * Turns calls about users, classes, groups, family, friends, public accounts, discussions and
 * notices into API requests and passes the replies on. The request methods build a parameter
 * object and hand it with a ContactRequest to send(), directly or through sendMobile() or
 * sendModifyTime(). Replies arrive in finishRequestDatas(), which for discussions first sends a
 * follow-up: creation leads to the details, the details to the members. These methods store
 * nothing between request and reply; what a reply needs travels as the request's user info. init()
 * has to run before the first request.
 */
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
  // Only null counts as missing: an empty string, 0 or false is still sent. A null leaves the key
  // out altogether instead of sending it with a null value.
  if (!value.is_null()) params[key] = value;
}

}  // namespace

// The base init runs first, so nothing it sets can replace the handle and analyser classes chosen
// here.
void SVURContactDatasController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURContactRequestHandle::handleClass());
  setObjAnClass(SVURContactRequestDataAn::analyserClass());
}

// Every request of this class leaves through here. The result is that of the base class call; the
// methods below discard it.
bool SVURContactDatasController::send(ContactRequest request, const rt::Json& params, const rt::Json& userInfo) {
  // There is no null check on the endpoint, so a new ContactRequest needs its table entry before
  // it is sent.
  const ContactEndpoint& endpoint = endpointOf(request);
  if (endpoint.method == ContactEndpoint::Method::kPost)
    return doPostRequest(params, endpoint.reply(), endpoint.type(), userInfo);
  // Anything but kPost lands here, so a third Method value would go out as GET until it gets a
  // branch. type() is the enumerator's own number: kCreateGroup is sent as 14.
  return doGetRequest(params, endpoint.reply(), endpoint.type(), userInfo);
}

// ---- users, password and mobile

void SVURContactDatasController::verifyKey(const std::optional<std::string>& password, const rt::Json& userinfo) {
  // Only absence is tested; an empty password is sent.
  if (!password) return;
  (void)send(ContactRequest::kVerifyPassword, {{"pwd", *password}}, userinfo);
}

void SVURContactDatasController::alterOldKey(const std::optional<std::string>& oldPassword,
                                             const std::optional<std::string>& newPassword, const rt::Json& userinfo) {
  (void)userinfo;
  // Both passwords are needed, and one alone sends nothing. Equal or empty ones are not filtered
  // out.
  if (!oldPassword || !newPassword) return;
  (void)send(ContactRequest::kSetPassword, {{"oldPwd", *oldPassword}, {"newPwd", *newPassword}});
}

void SVURContactDatasController::verifyIsBindMobile(const rt::Json& userInfo) {
  (void)send(ContactRequest::kMobileBound, rt::Json::object(), userInfo);
}

void SVURContactDatasController::findUserByMobile(const rt::Json& mobile, const rt::Json& userInfo) {
  // The null guards in this class are silent: no request is made, so neither a reply nor a failure
  // follows. A caller that shows progress has to check the value itself.
  if (mobile.is_null()) return;
  (void)send(ContactRequest::kFindByMobile, {{"mobile", mobile}}, userInfo);
}

void SVURContactDatasController::bindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                           const rt::Json& userInfo) {
  sendMobile(ContactRequest::kBindMobile, mobile, userInfo);
}

void SVURContactDatasController::unbindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                             const rt::Json& userInfo) {
  sendMobile(ContactRequest::kUnbindMobile, mobile, userInfo);
}

// Binding and unbinding differ only in the enumerator, whose endpoint supplies the path and
// method, so both keep the same parameter and the same guard.
void SVURContactDatasController::sendMobile(ContactRequest request, const std::optional<std::string>& mobile,
                                            const rt::Json& userInfo) {
  if (!mobile) return;
  (void)send(request, {{"mobile", *mobile}}, userInfo);
}

// Only the user is required; a null length still goes in under its key. The key is userID here but
// userId in getAlbumsWithUserId, and send() passes keys on as spelled.
void SVURContactDatasController::getFriendMessageWithUserId(const rt::Json& userID, const rt::Json& length) {
  if (userID.is_null()) return;
  (void)send(ContactRequest::kFriendMessages, {{"userID", userID}, {"length", length}});
}

void SVURContactDatasController::getAlbumsWithUserId(const rt::Json& userId, const rt::Json& page,
                                                     const rt::Json& pageSize) {
  if (userId.is_null()) return;
  (void)send(ContactRequest::kAlbums, {{"userId", userId}, {"page", page}, {"pageSize", pageSize}});
}

// Shared by the refresh methods. With modifyTime 1700, group 9 and role 2, refreshGroupMemberList
// sends modifyTime 1700, groupId 9 and role 2 in one object.
void SVURContactDatasController::sendModifyTime(ContactRequest request, const rt::Json& modifyTime, rt::Json params,
                                                const rt::Json& userInfo) {
  // A caller that has no time yet gets no request from here; the matching list method, such as
  // getMyGroupList, needs none.
  if (modifyTime.is_null()) return;
  rt::Json all{{"modifyTime", modifyTime}};
  // An entry of params replaces one already in the object under the same key, so params must not
  // hold a modifyTime of its own.
  all.update(params);
  (void)send(request, all, userInfo);
}

// ---- classes

void SVURContactDatasController::getMyClassList(const rt::Json& userInfo) {
  (void)send(ContactRequest::kMyClasses, rt::Json::object(), userInfo);
}

// The empty object adds nothing to the time. The reply carries number 10 where getMyClassList's
// carries 9, which lets a delegate tell a refresh from a plain list.
void SVURContactDatasController::refreshClassList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshMyClasses, modifyTime, rt::Json::object(), userinfo);
}

void SVURContactDatasController::getClassMemberList(std::int64_t classid, int flag, int role,
                                                    const rt::Json& userinfo) {
  (void)send(ContactRequest::kClassMembers, {{"classid", classid}, {"flag", flag}, {"role", role}}, userinfo);
}

void SVURContactDatasController::refreshClassMemeberList(const rt::Json& modifyTime, std::int64_t classId, int flag,
                                                         int role, const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshClassMembers, modifyTime, {{"classid", classId}, {"flag", flag}, {"role", role}},
                 userinfo);
}

void SVURContactDatasController::getClassInfoById(std::int64_t classid, const rt::Json& userinfo) {
  (void)send(ContactRequest::kClassInfo, {{"classid", classid}}, userinfo);
}

// ---- groups

void SVURContactDatasController::createGroup(const std::shared_ptr<SVModel>& param, const rt::Json& userinfo) {
  // A missing param still sends the request, with an empty object. Otherwise the keys are those
  // toDictionary() yields, so renaming one in the model changes the request.
  const rt::Json params = param ? param->toDictionary() : rt::Json::object();
  (void)send(ContactRequest::kCreateGroup, params, userinfo);
}

void SVURContactDatasController::searchGroup(const std::shared_ptr<SVURGroupSearchParam>& param,
                                             const rt::Json& userinfo) {
  // The request layer escapes the whole query once and the server decodes it
  // once, so the search text goes as typed.
  rt::Json params = param ? param->toDictionary() : rt::Json::object();
  // The model's dictionary may hold groupType, which this request goes without. Erasing it from
  // params leaves the caller's model as it was.
  params.erase("groupType");
  (void)send(ContactRequest::kSearchGroups, params, userinfo);
}

void SVURContactDatasController::searchSchoolGroup(std::int64_t schoolId, const rt::Json& search, int page,
                                                   int pagesize, const rt::Json& userinfo) {
  // The page size key is pageSize here and pagesize in searchFriendByname and searchPublicCode;
  // the spelling belongs to each request, so don't unify them in passing.
  rt::Json params{{"schoolId", schoolId}, {"page", page}, {"pageSize", pagesize}};
  // With a null search the request carries just the school and the paging.
  putIfGiven(params, "search", search);
  (void)send(ContactRequest::kSchoolGroups, params, userinfo);
}

void SVURContactDatasController::getMyGroupList(const rt::Json& userInfo) {
  (void)send(ContactRequest::kMyGroups, rt::Json::object(), userInfo);
}

void SVURContactDatasController::refreshMyGroupList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshMyGroups, modifyTime, rt::Json::object(), userinfo);
}

void SVURContactDatasController::getGroupMemberList(std::int64_t groupId, int role, const rt::Json& userinfo) {
  (void)send(ContactRequest::kGroupMembers, {{"groupId", groupId}, {"role", role}}, userinfo);
}

void SVURContactDatasController::refreshGroupMemberList(const rt::Json& modifyTime, std::int64_t groupId, int role,
                                                        const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshGroupMembers, modifyTime, {{"groupId", groupId}, {"role", role}}, userinfo);
}

void SVURContactDatasController::getGroupInfoById(std::int64_t groupId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kGroupInfo, {{"groupId", groupId}}, userinfo);
}

// The answer is not kept: requestJoinGroup checks neither that this was asked nor what came back.
void SVURContactDatasController::getJoinGroupAuthority(std::int64_t groupId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kMayJoinGroup, {{"groupId", groupId}}, userinfo);
}

void SVURContactDatasController::requestJoinGroup(std::int64_t groupId, std::int64_t userid,
                                                  const rt::Json& verifymsg, const rt::Json& userinfo) {
  // Both ids are sent whatever their value, zero included; only the message is optional.
  rt::Json params{{"groupId", groupId}, {"userId", userid}};
  putIfGiven(params, "verifymsg", verifymsg);
  (void)send(ContactRequest::kJoinGroup, params, userinfo);
}

void SVURContactDatasController::quitGroup(std::int64_t groupId, std::int64_t userid, const rt::Json& userinfo) {
  rt::Json params{{"groupId", groupId}};
  // Zero and negative ids mean that no user is given. quitGroup(42, 0) sends groupId 42 alone,
  // quitGroup(42, 7) adds userId 7.
  if (userid >= 1) params["userId"] = userid;
  (void)send(ContactRequest::kQuitGroup, params, userinfo);
}

void SVURContactDatasController::dissolutionGroup(std::int64_t groupId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kDestroyGroup, {{"groupId", groupId}}, userinfo);
}

void SVURContactDatasController::modifyGroupInfo(std::int64_t groupId, const rt::Json& groupName,
                                                 const rt::Json& groupDesc, const rt::Json& userinfo) {
  // The name is required even when only the description changes, so such a caller passes the
  // current name again.
  if (groupName.is_null()) return;
  rt::Json params{{"groupId", groupId}, {"groupName", groupName}};
  putIfGiven(params, "groupDesc", groupDesc);
  (void)send(ContactRequest::kSetGroupInfo, params, userinfo);
}

// ---- family and friends

void SVURContactDatasController::getMyFamilyList(const rt::Json& userInfo) {
  (void)send(ContactRequest::kMyFamilies, rt::Json::object(), userInfo);
}

void SVURContactDatasController::refreshMyFamilyList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshMyFamilies, modifyTime, rt::Json::object(), userinfo);
}

void SVURContactDatasController::bindFamily(const rt::Json& userId, int relationRole, const rt::Json& verifyMsg,
                                            const rt::Json& userinfo) {
  // Only relationRole is certain to be sent: with null userId and verifyMsg and role 2, the
  // request holds relationRole 2 and nothing else.
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  params["relationRole"] = relationRole;
  putIfGiven(params, "verifyMsg", verifyMsg);
  (void)send(ContactRequest::kBindFamily, params, userinfo);
}

void SVURContactDatasController::delFamily(const rt::Json& userId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kDeleteFamily, {{"userId", userId}}, userinfo);
}

void SVURContactDatasController::getMyFriendList(const rt::Json& userInfo) {
  (void)send(ContactRequest::kMyFriends, rt::Json::object(), userInfo);
}

void SVURContactDatasController::refreshMyFriendList(const rt::Json& modifyTime, const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshMyFriends, modifyTime, rt::Json::object(), userinfo);
}

void SVURContactDatasController::getFriendMayKnow(const rt::Json& userInfo) {
  (void)send(ContactRequest::kFriendsMayKnow, rt::Json::object(), userInfo);
}

void SVURContactDatasController::getUserInfo(const rt::Json& userId, const rt::Json& userinfo) {
  // Starting from an empty object rather than null keeps params an object when userId is left out;
  // the request is then sent without parameters.
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  (void)send(ContactRequest::kUserInfo, params, userinfo);
}

// Uses the same ContactRequest as getUserInfo, so both replies carry number 34 and the type alone
// can't tell them apart. Unlike there, a null id sends nothing.
void SVURContactDatasController::searchFriendByUserId(const rt::Json& userId) {
  if (userId.is_null()) return;
  (void)send(ContactRequest::kUserInfo, {{"userId", userId}});
}

void SVURContactDatasController::searchFriendByname(const rt::Json& userName, std::int64_t schoolId, int page,
                                                    int pagesize, const rt::Json& userinfo) {
  if (userName.is_null()) return;
  (void)send(ContactRequest::kSearchUsers, {{"userName", userName}, {"schoolId", schoolId}, {"page", page}, {"pagesize", pagesize}}, userinfo);
}

void SVURContactDatasController::getFriendAuthority(std::int64_t userId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kMayAddFriend, {{"userId", userId}}, userinfo);
}

void SVURContactDatasController::addFriend(const rt::Json& userId, const rt::Json& verifyMsg, const rt::Json& answer,
                                           const rt::Json& userinfo) {
  // Each value is left out on its own: user 7 with a null message and an answer sends userId and
  // answer, without verifyMsg.
  rt::Json params = rt::Json::object();
  putIfGiven(params, "userId", userId);
  putIfGiven(params, "verifyMsg", verifyMsg);
  putIfGiven(params, "answer", answer);
  (void)send(ContactRequest::kAddFriend, params, userinfo);
}

void SVURContactDatasController::delFriend(const rt::Json& userId, const rt::Json& userinfo) {
  (void)userinfo;
  // The friend's id travels as the user info, so the reply can be matched to the person it
  // concerns.
  if (userId.is_null()) return;
  (void)send(ContactRequest::kDeleteFriend, {{"userId", userId}}, userId);
}

// ---- public accounts

void SVURContactDatasController::getMyPublicCodeList(int type, const rt::Json& userinfo) {
  (void)send(ContactRequest::kMyAccounts, {{"type", type}}, userinfo);
}

void SVURContactDatasController::refreshMyPublicCodeList(int type, const rt::Json& modifyTime,
                                                         const rt::Json& userinfo) {
  sendModifyTime(ContactRequest::kRefreshMyAccounts, modifyTime, {{"type", type}}, userinfo);
}

void SVURContactDatasController::getPublicCodeInfo(std::int64_t publicId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kAccountInfo, {{"publicId", publicId}}, userinfo);
}

void SVURContactDatasController::searchPublicCode(int type, const rt::Json& keyWord, int page, int pagesize,
                                                  const rt::Json& userinfo) {
  rt::Json params{{"type", type}, {"page", page}, {"pagesize", pagesize}};
  // This key is spelled with two capitals, unlike the others here. A null keyword leaves only the
  // type and the paging.
  putIfGiven(params, "KeyWord", keyWord);
  (void)send(ContactRequest::kSearchAccounts, params, userinfo);
}

void SVURContactDatasController::cancelConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kUnfollowAccount, {{"publicId", publicId}}, userinfo);
}

void SVURContactDatasController::addConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kFollowAccount, {{"publicId", publicId}}, userinfo);
}

void SVURContactDatasController::getPublicCodeMenu(std::int64_t publicId, const rt::Json& userinfo) {
  (void)send(ContactRequest::kAccountMenu, {{"publicId", publicId}}, userinfo);
}

// ---- discussions

void SVURContactDatasController::disposeDscussionWithUserId(const rt::Json& userIds) {
  // The reply to this request is not the end: finishRequestDatas takes the new discussion's
  // groupId from it and asks for the details.
  if (userIds.is_null()) return;
  (void)send(ContactRequest::kCreateDiscussion, {{"userIds", userIds}});
}

void SVURContactDatasController::queryDiscussionInformationWithDiscussionId(const rt::Json& groupId) {
  // This guard also ends the chain from finishRequestDatas, which passes null when a created
  // discussion came without a groupId. The id doubles as the user info.
  if (groupId.is_null()) return;
  (void)send(ContactRequest::kDiscussionInfo, {{"groupId", groupId}}, groupId);
}

void SVURContactDatasController::queryDiscussionMembersWithDiscussionId(const rt::Json& groupId,
                                                                        const rt::Json& userInfo) {
  // In the chain userInfo is the discussion's details as a dictionary, so the members' reply
  // arrives together with them.
  if (groupId.is_null()) return;
  (void)send(ContactRequest::kDiscussionMembers, {{"groupId", groupId}}, userInfo);
}

void SVURContactDatasController::addDiscussionMemberWithUserId(const rt::Json& userIds, const rt::Json& groupId) {
  // The group id comes back as the user info; the added users' ids do not.
  if (userIds.is_null() || groupId.is_null()) return;
  (void)send(ContactRequest::kAddDiscussionMembers, {{"userIds", userIds}, {"groupId", groupId}}, groupId);
}

// userInfo is an integer here and becomes a JSON number in the call to send(), so whoever handles
// the reply reads a number.
void SVURContactDatasController::deleteDiscussionMemberWithUserId(const rt::Json& userId, const rt::Json& groupId,
                                                                  std::int64_t userInfo) {
  if (userId.is_null() || groupId.is_null()) return;
  (void)send(ContactRequest::kRemoveDiscussionMember, {{"userId", userId}, {"groupId", groupId}}, userInfo);
}

void SVURContactDatasController::quitDiscussionWithGroupId(const rt::Json& groupId) {
  if (groupId.is_null()) return;
  (void)send(ContactRequest::kQuitDiscussion, {{"groupId", groupId}}, groupId);
}

void SVURContactDatasController::changeDiscussionNameWithGroupId(const rt::Json& groupId,
                                                                 const rt::Json& groupName) {
  // The new name is the user info, so it is at hand when the reply arrives; the group id is not.
  if (groupId.is_null() || groupName.is_null()) return;
  (void)send(ContactRequest::kRenameDiscussion, {{"groupId", groupId}, {"groupName", groupName}}, groupName);
}

// ---- notices

void SVURContactDatasController::agreeNoticeId(const rt::Json& noticeId, const rt::Json& userinfo) {
  // Agreeing and refusing send the same parameter; only the enumerator differs, and numbers 53 and
  // 54 keep their replies apart.
  if (noticeId.is_null()) return;
  (void)send(ContactRequest::kAgreeNotice, {{"noticeId", noticeId}}, userinfo);
}

void SVURContactDatasController::refuseNoticeId(const rt::Json& noticeId, const rt::Json& userinfo) {
  if (noticeId.is_null()) return;
  (void)send(ContactRequest::kRefuseNotice, {{"noticeId", noticeId}}, userinfo);
}

// ---- replies

void SVURContactDatasController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const RequestResult& result) {
  // Errors are settled first, so a failed step sends no follow-up, and the return keeps it from
  // being reported as finished too.
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  // ContactRequest numbers start at 0, so -1 for a missing request matches none of them and the
  // reply is just passed on.
  const std::int32_t type = request ? request->type() : -1;
  // For a created discussion 9, this reply sends the details request for 9, and that reply sends
  // the members request for 9. Each follow-up is sent before the current reply is handed to the
  // base class.
  if (type == kCreateDiscussionType) {
    if (auto created = result.objectAs<SVModelDiscussInfo>()) queryDiscussionInformationWithDiscussionId(created->groupId.value_or(nullptr));
  } else if (type == kDiscussionInfoType) {
    // This holds for each details reply, also after a direct query, so asking for a discussion's
    // details fetches its members too.
    if (auto info = result.objectAs<SVModelDiscussInfo>()) {
      queryDiscussionMembersWithDiscussionId(info->groupId.value_or(nullptr), info->toDictionary());
    }
  }
  // A reply that is no error but holds nothing counts as a failure. It is reported with nullopt,
  // so the receiver must cope with a failure that has no error.
  if (result.isNothing()) {
    SVHTTPRequestCon::failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  // The class prefix is needed: without it this method would call itself without end. Chained
  // replies are handed on one by one, so a creation can report three times.
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
}
