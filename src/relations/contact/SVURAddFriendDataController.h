#pragma once

// SVURAddFriendDataController: the small data controller of the paged name
// search and the friend request, over the relation request handle
// (SVURRequestHandle, SVURRequestDataAn): 101 "/v2/search/user" answered as
// SVURUserInfoModels, 103 "/v2/friends/members/join" answered as the reply.
// The caller passes the whole parameter dictionary, which also comes back as
// the user info. Replies and failures reach the delegate unchanged.
//
// Made by create(); main queue only. The delegate is held weakly.

#include <memory>

#include "request/core/SVHTTPRequestCon.h"

class SVURAddFriendDataController : public SVHTTPRequestCon {
 public:
  static constexpr std::int32_t kSearchByNameType = 101;
  static constexpr std::int32_t kFriendRequestType = 103;

  static std::shared_ptr<SVURAddFriendDataController> create() {
    return SVRequestController::make<SVURAddFriendDataController>();
  }
  std::string className() const override { return "SVURAddFriendDataController"; }
  void init() override;

  void getMoreListDataWithDictionary(const rt::Json& dict);
  void sendAddFriendRequestWithDictionary(const rt::Json& dict);
};
