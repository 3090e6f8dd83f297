#pragma once

// ScreenRequestsDataController: the data controller of the relation screens'
// own requests (handle ScreenRequestsHandle, the contact analyser): create a
// group, list a school's groups by page, read a group's information, join a
// group, agree to or refuse a relation notice. The group answers are
// SVModelGroupInfo (a list of them for the school's groups), the notice
// answers the reply dictionary;
// failures carry the reply's "msg" as the error's domain. Replies and
// failures reach the delegate on the main queue, told apart by type.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class ScreenRequestsDataController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<ScreenRequestsDataController> create() {
    return SVRequestController::make<ScreenRequestsDataController>();
  }
  std::string className() const override { return "ScreenRequestsDataController"; }
  void init() override;

  // Type 14 with the creation form's fields.
  void createGroupWithParam(const rt::Json& fields, const rt::Json& userInfo = nullptr);
  // Type 16: "schoolId", "page", "pageSize".
  void requestSchoolGroups(int schoolId, int page, int pageSize, const rt::Json& userInfo);
  // Type 21: "groupId".
  void requestGroupInfo(int groupId);
  // Type 23: "groupId", "userId" and "verifymsg" when there is one.
  void requestJoinGroup(int groupId, int userId, const std::optional<std::string>& verifymsg,
                        const rt::Json& userInfo = nullptr);
  // Type 29: "userId", "relationRole", "verifyMsg".
  void bindFamily(const std::string& userId, int relationRole, const std::string& verifyMsg);
  // Type 37: "userId", "verifyMsg" (no answer).
  void addFriend(const std::string& userId, const std::string& verifyMsg);
  // Types 53 and 54: "noticeId"; the user info comes back with the answer.
  void agreeNoticeId(const std::string& noticeId, const rt::Json& userinfo);
  void refuseNoticeId(const std::string& noticeId, const rt::Json& userinfo);
};
