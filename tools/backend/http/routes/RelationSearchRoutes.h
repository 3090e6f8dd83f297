#pragma once

// The relation search and request calls of the stand-in, on the API host
// (OAuth checked). Each call checks that its parameters are there (errcode
// 400 otherwise) and answers from a small directory of people, schools,
// classes and groups that tests fill:
//   GET  "/v2/search/user/may_know"  data: [people]
//   GET  "/v2/search/user"           "userName", "page", "pageSize": [people whose name holds
//                                    userName], page "page" (from 1) of "pageSize" of them
//   GET  "/user/info"                "userId": the person (400 when unknown)
//   GET  "/v2/friends/members/join"  "frienduserId", "verifymsg", "answer": {}
//   GET  "/v2/search/school"         "areaCode" [, "wd" in the name]: [schools]
//   GET  "/v2/classes"               "schoolId", "grade", "period": [classes of the school]
//   GET  "/v2/familys/apply"         "familyUserId": {}
//   GET  "/v2/classes/single"        "classId": the class (400 when unknown)
//   GET  "/v2/groups/campusgroups"   "schoolId": [groups of the school]
//   GET  "/v2/groups/search"         "search": [groups whose name holds it]
//   POST "/v2/groups/create"         "groupName": the creation record
//   POST "/v2/groups/members"        "groupId": [members]
//   GET  "/v2/groups/members/join"   "groupId": {"gId", "gType", "gName"}
//   GET  "/v2/groups/destroy", "/v2/groups/members/quit" "groupId"
//   GET  "/v2/groups/single"         "groupId": the group as a class record ("classId", "className",
//                                    "owner" ("1" unless given), and its "classAvatar", "ownerName",
//                                    "memberCount", "qunType" when given) (400 when unknown)
//   GET  "/v2/classes/members/quit", "/v2/classes/members/join" "classId"
//   GET  "/v2/friends/delete" "frienduserId"; "/v2/familys/delete" "familyUserId"
// With setServerNotFoundReplies(true) an unknown person, class or group of
// "/user/info", "/v2/classes/single" and "/v2/groups/single" is answered as
// the service does: errcode 1 with "用户不存在", "班级不存在" or "群不存在".
//
// Made by install(), shared with the routes; thread-safe.

#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;
class BackendData;

struct ApiReply;

class RelationSearchRoutes {
 public:
  static constexpr long kErrcodeNotFoundOnServer = 1;

  static std::shared_ptr<RelationSearchRoutes> install(HttpBackend& backend);

  void addPerson(rt::Json person);
  void addSchool(rt::Json school);
  void addClass(rt::Json info);   // with "schoolId"
  void addGroup(rt::Json group);  // with "groupId", "schoolId", "groupName"
  void setServerNotFoundReplies(bool server);

 private:
  rt::Json find(const rt::Json& list, const char* key, const std::string& value) const;
  // The answer for an unknown record; called under the lock.
  ApiReply notFound(const std::string& plain, const std::string& server) const;

  std::shared_ptr<BackendData> data_;  // set by install(); gives entries their generated avatars
  mutable std::mutex mutex_;  // guards everything below
  rt::Json people_ = rt::Json::array();
  rt::Json schools_ = rt::Json::array();
  rt::Json classes_ = rt::Json::array();
  rt::Json groups_ = rt::Json::array();
  bool serverNotFoundReplies_ = false;
};

}  // namespace backend
