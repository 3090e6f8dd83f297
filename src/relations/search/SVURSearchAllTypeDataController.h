#pragma once

// SVURSearchAllTypeDataController: a second controller over the relation
// request table: a user by id (102, isFriend marked from the family list),
// a family request (107), campus groups (109), groups by name (110) and a
// class by id (108). Answers reach the delegate as SVHTTPRequestCon gives
// them. Made by create(); main queue only.

#include <memory>

#include "request/core/SVHTTPRequestCon.h"

class SVURSearchAllTypeDataController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVURSearchAllTypeDataController> create() {
    return SVRequestController::make<SVURSearchAllTypeDataController>();
  }
  std::string className() const override { return "SVURSearchAllTypeDataController"; }
  void init() override;

  void searchFriendByUseridWithDictionary(const rt::Json& dict);
  void sendBindFamilyRequestWithDictionary(const rt::Json& dict);
  void sendGetSchoolGroupRequestWithDictionary(const rt::Json& dict);
  void sendGetSchoolGroupByNameWithDictionary(const rt::Json& dict, const rt::Json& userinfo);
  void getClassByID(int classId);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
};
