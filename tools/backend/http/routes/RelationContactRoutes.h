#pragma once

// The contact calls of the stand-in that the relation lists do not serve
// already, on the API host (OAuth checked). Each checks that its parameters
// are there (errcode 400 otherwise, "missing ..." as msg) and answers from
// the relation world of RelationRoutes where there is one:
//   POST "/v2/user/search/mobile"           {"mobile": the user's bound number, "" when none}
//   POST "/v2/user/getmobiles"     "mobile": the profile of the user bound to it (400 when nobody)
//   GET  "/friendscircle/getusernewmsg" "userID": {"count": 0}, or with a newest post
//                                  set, {"count": 1, "items": [{"content"}]}
//   GET  "/v2/albums"              "userId": [], or {"albumList": [...]} when set
//   GET  "/v2/classes/refresh_members" "modifyTime", "classid": [members]
//   GET  "/v2/groups/get_school_groups" "schoolId", "page", "pageSize": [groups of the user]
//   GET  "/v2/groups/refresh_my_groups", "/v2/familys/refresh_my_familys",
//        "/v2/publicnum/refresh" (with "type") "modifyTime": the lists
//   GET  "/v2/groups/is_join", "/v2/groups/join" ("userId" too) "groupId": the group (400 when unknown)
//   GET  "/v2/groups/quit" "groupId"; "/v2/groups/set_info" "groupId", "groupName" (renames)
//   GET  "/v2/familys/bind" "relationRole"; "/v2/familys/del" "userId"
//   GET  "/v2/friends/get_may_know": []; "/v2/user/get_user" "userName": []
//   GET  "/v2/friend/is_join" "userId"; "/v2/friends/join"; "/v2/friends/del" "userId" (removes the friend)
//   GET  "/v2/publicnum/get_info" "publicId": the account (400 when unknown)
//   GET  "/v2/publicnum/search" "type", "page", "pagesize" [, "KeyWord" in the name]: [accounts]
//   GET  "/v2/publicnum/del_follow", "/v2/publicnum/add_follow" "publicId"
//   POST "/v2/discu/create" "userIds" (ids joined by ","): the new discussion of the
//        user and those members, served by the discussion calls of RelationRoutes after
//   POST "/v2/discu/add" "userIds", "groupId"; "/v2/discu/del" "userId", "groupId";
//        "/v2/discu/quit" "groupId"; GET "/v2/discu/set_info" "groupId", "groupName" (renames)
//   GET  "/v3/notice/agree", "/v3/notice/refuse" "noticeId"
// Unknown discussions are errcode 400 for add, del, quit and set_info.
//
// install() adds the routes over the given relation routes, which they keep
// alive. Thread-safe: every answer goes through the relation routes' lock.

#include <memory>

namespace backend {

class HttpBackend;
class RelationRoutes;

class RelationContactRoutes {
 public:
  static void install(HttpBackend& backend, std::shared_ptr<RelationRoutes> relations);
};

}  // namespace backend
