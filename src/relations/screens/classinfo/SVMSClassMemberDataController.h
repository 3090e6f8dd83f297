#pragma once

// SVMSClassMemberDataController: the members of one group (131,
// "/v2/groups/members") or one class (130, "/v2/classes/members"), sent on
// the default request handle with the common OAuth query and read as
// SVModelClassMembers. A reply of either type is kept in `models` and handed
// to the delegate; one that yields nothing reaches the delegate as a failure
// without error; replies of other types are dropped.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <cstdint>
#include <memory>

#include "foundation/model/me/SVModelMember.h"
#include "request/core/SVHTTPRequestCon.h"

class SVMSClassMemberDataController : public SVHTTPRequestCon {
 public:
  static constexpr std::int32_t kClassMembersType = 130;
  static constexpr std::int32_t kGroupMembersType = 131;

  static std::shared_ptr<SVMSClassMemberDataController> create() {
    return SVRequestController::make<SVMSClassMemberDataController>();
  }
  std::string className() const override { return "SVMSClassMemberDataController"; }

  void doRequestQunMember(const rt::Json& params);
  void doRequestClassMember(const rt::Json& params);

  // The last list received; nullptr before the first.
  const std::shared_ptr<SVModelClassMembers>& models() const { return models_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

 private:
  std::shared_ptr<SVModelClassMembers> models_;
};
