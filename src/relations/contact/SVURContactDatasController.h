#pragma once

// SVURContactDatasController: the data controller of the contact requests
// (typed in ContactRequest.h; handle SVURContactRequestHandle, analyser
// SVURContactRequestDataAn): the
// relation actions a user starts by hand (details of users, classes, groups
// and accounts; password and mobile; group, friend, family, discussion and
// account changes; answers to notices), one operation per request type.
//
// Each operation packs its parameters and sends one request. Numbers go as
// numbers; other values (rt::Json) pass through as the caller gave them. A
// required value that is missing (nullopt or a null rt::Json) sends nothing
// and no delegate call follows; a value "left out when missing" is simply not
// sent. Replies and failures reach the delegate, told apart by the request's
// type; a reply the analyser refused arrives as a failure whose error carries
// the reply's "msg" and "errcode". A created discussion (46) is followed by
// its information (47), and every information reply by its members (48) with
// that information as user info, each follow-up queued before the delegate
// hears the reply that caused it. A reply that yields nothing reaches the
// delegate as a failure without an error.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "relations/contact/ContactRequest.h"
#include "request/core/SVHTTPRequestCon.h"

class SVModel;
class SVURGroupSearchParam;

class SVURContactDatasController : public SVHTTPRequestCon {
 public:
  // Request types the relation screens tell their replies apart by.
  static constexpr std::int32_t kCreateGroupType = static_cast<std::int32_t>(ContactRequest::kCreateGroup);
  static constexpr std::int32_t kSchoolGroupsType = static_cast<std::int32_t>(ContactRequest::kSchoolGroups);
  static constexpr std::int32_t kGroupInfoType = static_cast<std::int32_t>(ContactRequest::kGroupInfo);
  static constexpr std::int32_t kJoinGroupType = static_cast<std::int32_t>(ContactRequest::kJoinGroup);
  static constexpr std::int32_t kBindFamilyType = static_cast<std::int32_t>(ContactRequest::kBindFamily);
  static constexpr std::int32_t kAddFriendType = static_cast<std::int32_t>(ContactRequest::kAddFriend);
  static constexpr std::int32_t kAgreeNoticeType = static_cast<std::int32_t>(ContactRequest::kAgreeNotice);
  static constexpr std::int32_t kRefuseNoticeType = static_cast<std::int32_t>(ContactRequest::kRefuseNotice);
  static constexpr std::int32_t kCreateDiscussionType = static_cast<std::int32_t>(ContactRequest::kCreateDiscussion);
  static constexpr std::int32_t kDiscussionInfoType = static_cast<std::int32_t>(ContactRequest::kDiscussionInfo);
  static constexpr std::int32_t kDiscussionMembersType = static_cast<std::int32_t>(ContactRequest::kDiscussionMembers);
  static constexpr std::int32_t kAddDiscussionMembersType =
      static_cast<std::int32_t>(ContactRequest::kAddDiscussionMembers);

  static std::shared_ptr<SVURContactDatasController> create() {
    return SVRequestController::make<SVURContactDatasController>();
  }
  std::string className() const override { return "SVURContactDatasController"; }
  void init() override;

  // Sends one contact request: its endpoint (ContactRequest.h) gives path,
  // method and reply type. YES when a connection was queued. The operations
  // below are the named forms of it.
  bool send(ContactRequest request, const rt::Json& params, const rt::Json& userInfo = nullptr);

  // ---- users, password and mobile (POST)
  // 1 "/v2/user/verify_pwd" {"pwd"}: the reply, with the user info.
  void verifyKey(const std::optional<std::string>& password, const rt::Json& userinfo);
  // 2 "/v2/user/set_pwd" {"oldPwd", "newPwd"}: the reply, without user info.
  void alterOldKey(const std::optional<std::string>& oldPassword, const std::optional<std::string>& newPassword,
                   const rt::Json& userinfo);
  // 3 "/v2/user/search/mobile" {}: the reply.
  void verifyIsBindMobile(const rt::Json& userInfo);
  // 4 "/v2/user/getmobiles" {"mobile"}: an SVFriendModel.
  void findUserByMobile(const rt::Json& mobile, const rt::Json& userInfo);
  // 5 "/v2/user/saveusermobile" and 6 "/v2/user/unbind/mobile" {"mobile"}: the reply.
  void bindMobileWithMobilePhone(const std::optional<std::string>& mobile, const rt::Json& userInfo);
  void unbindMobileWithMobilePhone(const std::optional<std::string>& mobile, const rt::Json& userInfo);

  // ---- the rest are GET unless said otherwise
  // 7 "/friendscircle/getusernewmsg" {"userID", "length"}: the reply, no user info.
  void getFriendMessageWithUserId(const rt::Json& userID, const rt::Json& length);
  // 8 "/v2/albums" {"userId", "page", "pageSize"}: the reply, no user info.
  void getAlbumsWithUserId(const rt::Json& userId, const rt::Json& page, const rt::Json& pageSize);

  // 9 and 10 "/v2/classes/mine" ({} / {"modifyTime"}): SVModelClassInfos.
  void getMyClassList(const rt::Json& userInfo);
  void refreshClassList(const rt::Json& modifyTime, const rt::Json& userinfo);
  // 11 "/v2/classes/members" {"classid", "flag", "role"}: SVFriendModels.
  void getClassMemberList(std::int64_t classid, int flag, int role, const rt::Json& userinfo);
  // 12 "/v2/classes/refresh_members" {"modifyTime", "classid", "flag", "role"}: SVFriendModels.
  void refreshClassMemeberList(const rt::Json& modifyTime, std::int64_t classId, int flag, int role,
                               const rt::Json& userinfo);
  // 13 "/v2/classes/single" {"classid"}: SVModelClassInfo.
  void getClassInfoById(std::int64_t classid, const rt::Json& userinfo);

  // 14 POST "/v2/groups/create" with the parameter model's dictionary: SVModelGroupInfo.
  void createGroup(const std::shared_ptr<SVModel>& param, const rt::Json& userinfo);
  // 15 "/v2/groups/search": the search parameters less "groupType": SVModelGroupInfos.
  void searchGroup(const std::shared_ptr<SVURGroupSearchParam>& param, const rt::Json& userinfo);
  // 16 "/v2/groups/get_school_groups" {"schoolId", "page", "pageSize", "search" when given}: SVModelGroupInfos.
  void searchSchoolGroup(std::int64_t schoolId, const rt::Json& search, int page, int pagesize,
                         const rt::Json& userinfo);
  // 17 "/v2/groups/get_my_groups" {} and 18 "/v2/groups/refresh_my_groups" {"modifyTime"}: SVModelGroupInfos.
  void getMyGroupList(const rt::Json& userInfo);
  void refreshMyGroupList(const rt::Json& modifyTime, const rt::Json& userinfo);
  // 19 and 20 "/v2/groups/get_members" ({"groupId", "role"} / with "modifyTime"): SVFriendModels.
  void getGroupMemberList(std::int64_t groupId, int role, const rt::Json& userinfo);
  void refreshGroupMemberList(const rt::Json& modifyTime, std::int64_t groupId, int role, const rt::Json& userinfo);
  // 21 "/v2/groups/get_group_info" and 22 "/v2/groups/is_join" {"groupId"}: SVModelGroupInfo.
  void getGroupInfoById(std::int64_t groupId, const rt::Json& userinfo);
  void getJoinGroupAuthority(std::int64_t groupId, const rt::Json& userinfo);
  // 23 "/v2/groups/join" {"groupId", "userId", "verifymsg" when given}: SVModelGroupInfo.
  void requestJoinGroup(std::int64_t groupId, std::int64_t userid, const rt::Json& verifymsg,
                        const rt::Json& userinfo);
  // 24 "/v2/groups/quit" {"groupId", "userId" only when 1 or more}: SVModel.
  void quitGroup(std::int64_t groupId, std::int64_t userid, const rt::Json& userinfo);
  // 25 "/v2/groups/destroy" {"groupId"}: SVModel.
  void dissolutionGroup(std::int64_t groupId, const rt::Json& userinfo);
  // 26 "/v2/groups/set_info" {"groupId", "groupName", "groupDesc" when given}: SVModel.
  void modifyGroupInfo(std::int64_t groupId, const rt::Json& groupName, const rt::Json& groupDesc,
                       const rt::Json& userinfo);

  // 27 "/v2/familys/get_my_familys" {} and 28 "/v2/familys/refresh_my_familys" {"modifyTime"}: SVFriendModels.
  void getMyFamilyList(const rt::Json& userInfo);
  void refreshMyFamilyList(const rt::Json& modifyTime, const rt::Json& userinfo);
  // 29 "/v2/familys/bind" {"userId" when given, "relationRole", "verifyMsg" when given}: SVModel.
  void bindFamily(const rt::Json& userId, int relationRole, const rt::Json& verifyMsg, const rt::Json& userinfo);
  // 30 "/v2/familys/del" {"userId"}: SVModel.
  void delFamily(const rt::Json& userId, const rt::Json& userinfo);

  // 31 "/v2/friends/get_my_friends" {}, 32 "/v2/friends/refresh_my_friends" {"modifyTime"} and
  // 33 "/v2/friends/get_may_know" {}: SVFriendModels.
  void getMyFriendList(const rt::Json& userInfo);
  void refreshMyFriendList(const rt::Json& modifyTime, const rt::Json& userinfo);
  void getFriendMayKnow(const rt::Json& userInfo);
  // 34 "/v2/user/get_info": with "userId" when given (else no parameters of
  // its own), with the user info; or "userId" required and no user info.
  void getUserInfo(const rt::Json& userId, const rt::Json& userinfo);
  void searchFriendByUserId(const rt::Json& userId);
  // 35 "/v2/user/get_user" {"userName", "schoolId", "page", "pagesize"}: SVFriendModels.
  void searchFriendByname(const rt::Json& userName, std::int64_t schoolId, int page, int pagesize,
                          const rt::Json& userinfo);
  // 36 "/v2/friend/is_join" {"userId"}: SVModel.
  void getFriendAuthority(std::int64_t userId, const rt::Json& userinfo);
  // 37 "/v2/friends/join" {"userId", "verifyMsg", "answer", each when given}: SVModel.
  void addFriend(const rt::Json& userId, const rt::Json& verifyMsg, const rt::Json& answer, const rt::Json& userinfo);
  // 38 "/v2/friends/del" {"userId"}: SVModel, with the user id as user info.
  void delFriend(const rt::Json& userId, const rt::Json& userinfo);

  // 39 "/v2/publicnum/get" {"type"} and 40 "/v2/publicnum/refresh" {"type", "modifyTime"}: SVModelPublics.
  void getMyPublicCodeList(int type, const rt::Json& userinfo);
  void refreshMyPublicCodeList(int type, const rt::Json& modifyTime, const rt::Json& userinfo);
  // 41 "/v2/publicnum/get_info" {"publicId"}: SVModelPublic.
  void getPublicCodeInfo(std::int64_t publicId, const rt::Json& userinfo);
  // 42 "/v2/publicnum/search" {"type", "page", "pagesize", "KeyWord" when given}: SVModelPublics.
  void searchPublicCode(int type, const rt::Json& keyWord, int page, int pagesize, const rt::Json& userinfo);
  // 43 "/v2/publicnum/del_follow" and 44 "/v2/publicnum/add_follow" {"publicId"}: SVModel.
  void cancelConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo);
  void addConcernPublicCode(std::int64_t publicId, const rt::Json& userinfo);
  // 45 "/v2/publicnum/menu/get" {"publicId"}: the reply (the menu list model
  // belongs to the conversation screens; the menus stay the server's dictionary).
  void getPublicCodeMenu(std::int64_t publicId, const rt::Json& userinfo);

  // 46 POST "/v2/discu/create" {"userIds"}: SVModelDiscussInfo, no user info.
  void disposeDscussionWithUserId(const rt::Json& userIds);
  // 47 "/v2/discu/get_discu_info" {"groupId"}: SVModelDiscussInfo, the id as user info.
  void queryDiscussionInformationWithDiscussionId(const rt::Json& groupId);
  // 48 "/v2/discu/get_members" {"groupId"}: SVDiscussionMembers.
  void queryDiscussionMembersWithDiscussionId(const rt::Json& groupId, const rt::Json& userInfo);
  // 49 POST "/v2/discu/add" {"userIds", "groupId"}: the reply, the id as user info.
  void addDiscussionMemberWithUserId(const rt::Json& userIds, const rt::Json& groupId);
  // 50 POST "/v2/discu/del" {"userId", "groupId"}: the reply, the number as user info.
  void deleteDiscussionMemberWithUserId(const rt::Json& userId, const rt::Json& groupId, std::int64_t userInfo);
  // 51 POST "/v2/discu/quit" {"groupId"}: the reply, the id as user info.
  void quitDiscussionWithGroupId(const rt::Json& groupId);
  // 52 "/v2/discu/set_info" {"groupId", "groupName"}: the reply, the name as user info.
  void changeDiscussionNameWithGroupId(const rt::Json& groupId, const rt::Json& groupName);

  // 53 "/v3/notice/agree" and 54 "/v3/notice/refuse" {"noticeId"}: SVModel.
  void agreeNoticeId(const rt::Json& noticeId, const rt::Json& userinfo);
  void refuseNoticeId(const rt::Json& noticeId, const rt::Json& userinfo);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

 private:
  void sendMobile(ContactRequest request, const std::optional<std::string>& mobile, const rt::Json& userInfo);
  void sendModifyTime(ContactRequest request, const rt::Json& modifyTime, rt::Json params, const rt::Json& userInfo);
};
