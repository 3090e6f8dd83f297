#pragma once

// A switch of the friend-zone stand-in that pages comments and praises as a
// busy server does. Installed over FriendZoneRoutes (the later routes serve
// the same paths), it makes every page of posts ("getnewmsg", "getoldmsg",
// "getusernewmsg", "getuseroldmsg") carry only the oldest `perPost` children
// of each post, and makes "getrespmsg" answer, for each post of "msgIdSet",
// the children after the one named at the same place of "lastMsgIdList"
// (from the oldest when that entry is empty, "0" or unknown), at most
// "length" of them per post (all for 0). The posts keep their full counts.
// Thread-safe (routes run on server threads).

#include <atomic>
#include <cstddef>
#include <memory>

namespace backend {

class HttpBackend;
class FriendZoneRoutes;

class FriendZoneChildPaging {
 public:
  static std::shared_ptr<FriendZoneChildPaging> install(HttpBackend& backend,
                                                        const std::shared_ptr<FriendZoneRoutes>& routes,
                                                        std::size_t perPost);

  void setPerPost(std::size_t perPost) { perPost_ = perPost; }
  std::size_t perPost() const { return perPost_; }

 private:
  std::atomic<std::size_t> perPost_{0};
};

}  // namespace backend
