#pragma once

// SVURSearchRelationDataController: the data controller of the relation
// searches and requests (handle SVURRequestHandle, analyser
// SVURRequestDataAn): people, schools, classes and groups found; friend,
// family, class and group requests sent. Each operation sends one request;
// the answer reaches the delegate (SVHTTPRequestCon), told apart by the
// request's type. User searches come back with isFriend marked from the
// relation store (friends and family for 100 and 101, friends only for
// 102); 108 and 118 keep their class or group in modelss; 111 answers an
// SVURCreateGroupModel and 117 an SVClassModel of the whole reply. Free text
// travels escaped once, by the request layer.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <memory>

#include "relations/model/SVModelClassInfo.h"
#include "request/core/SVHTTPRequestCon.h"

class SVURSearchRelationDataController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVURSearchRelationDataController> create() {
    return SVRequestController::make<SVURSearchRelationDataController>();
  }
  std::string className() const override { return "SVURSearchRelationDataController"; }
  void init() override;

  void getMayKnowRequestWithDictionary(const rt::Json& dict);
  void getSearchFriendBynameWithDictionary(const rt::Json& dict);
  void getSearchFriendByUseridWithDictionary(const rt::Json& dict);
  // "answer" goes as the text "nil" whatever is passed.
  void doRequestAddFriendWithFriendId(const rt::Json& friendId, const std::string& verifyMsg, const rt::Json& answer);
  void doRequestDeleFriendWithFriendId(const rt::Json& friendId);
  void doRequestBindFamilyWith(const rt::Json& familyUserId, const rt::Json& relationTypeId,
                               const std::string& verifyMsg);
  void doRequestDeleteFamilyWith(const rt::Json& familyUserId);
  void getSchoolWithAreaCode(const std::string& areaCode);
  void searchSchoolWithName(const std::string& name, const std::string& areaCode);
  void searchClassListWithSchoolId(int schoolId, int grade, int period);
  void doRequestSearchClassByClassId(const rt::Json& classId);
  void doRequestSearchGroupInfoByGroupId(const rt::Json& groupId);
  void joinClassWithClassId(int classId, int userrole, const std::string& verifymsg);
  void doRequestQuitClassWithClassId(int classId);
  void getSchoolGroupWithSchoolID(int schoolId, int page, int pagesize, const rt::Json& userinfo);
  void searchGropByGroupId(int groupId, const rt::Json& userinfo);
  void joinGroupWithGroupId(int groupId, const std::optional<std::string>& message, const rt::Json& userinfo);
  void createNewGroupWithPram(const std::shared_ptr<SVModel>& pram, const rt::Json& userinfo);
  void getMembersOfGroup(int groupId);
  void dissolveGroup(int groupId);
  void quitGroup(int groupId);

  const std::shared_ptr<SVModelClassInfo>& modelss() const { return modelss_; }
  void setModelss(std::shared_ptr<SVModelClassInfo> model) { modelss_ = std::move(model); }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

 private:
  std::shared_ptr<SVModelClassInfo> modelss_;
};

// The user ids of one list of the relation store ("-2" friends, "-1"
// family, list type 0) as decimal text.
std::vector<std::string> relationListIds(const char* listId);
