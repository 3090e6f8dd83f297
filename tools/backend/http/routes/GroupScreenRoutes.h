#pragma once

// The group calls of the stand-in that the group screens use, on the API
// host (OAuth checked), answered from the groups a test adds:
//   POST "/v2/groups/create"            "groupName": the new group (groupId from 9001 on, creatorId the
//                                        caller; groupAvatar empty unless setAvatarOnCreate)
//   GET  "/v2/groups/get_school_groups" "schoolId", "page", "pageSize": that page of the school's groups
//   GET  "/v2/groups/get_group_info"    "groupId": the group, with an avatar (errcode 404 when unknown)
//   GET  "/v2/groups/join"              "groupId", "userId": the group (errcode 404 when unknown)
//   GET  "/v3/notice/agree", "/v3/notice/refuse" "noticeId": {} (or the errcode of setNoticeFailure)
//   GET  "/v2/familys/bind" "userId", "relationRole"; "/v2/friends/join" "userId": {}
//   A join of a group the test set with setJoinFailure fails with that errcode.
// A missing parameter answers errcode 400. The creation route takes the path
// of the older creation record, so a stand-in installs one of the two.
//
// Made by install(), shared with the routes; thread-safe.

#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class GroupScreenRoutes {
 public:
  static constexpr const char* kCreatedAvatar = "http://avatar.invalid/group.png";

  static std::shared_ptr<GroupScreenRoutes> install(HttpBackend& backend);

  void addGroup(rt::Json group);  // with "groupId", "schoolId", "groupName"
  // Whether a created group already carries its avatar in the creation reply.
  void setAvatarOnCreate(bool avatar);
  // The errcode the notice answers fail with (0: they succeed).
  void setNoticeFailure(long errcode);
  void setJoinFailure(long errcode);

 private:
  rt::Json groupWithId(const std::string& groupId) const;

  mutable std::mutex mutex_;  // guards the fields below
  rt::Json groups_ = rt::Json::array();
  int nextGroupId_ = 9001;
  bool avatarOnCreate_ = false;
  long noticeFailure_ = 0;
  long joinFailure_ = 0;
};

}  // namespace backend
