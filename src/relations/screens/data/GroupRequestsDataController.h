#pragma once

// GroupRequestsDataController: the data controller of the group screens
// (handle GroupRequestsHandle, the contact analyser): create a group, list a
// school's groups by page, read a group's information and join a group. The
// answers are SVModelGroupInfo (a list of them for the school's groups);
// failures carry the reply's "msg" as the error's domain. Replies and
// failures reach the delegate on the main queue, told apart by type.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class GroupRequestsDataController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<GroupRequestsDataController> create() {
    return SVRequestController::make<GroupRequestsDataController>();
  }
  std::string className() const override { return "GroupRequestsDataController"; }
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
};
