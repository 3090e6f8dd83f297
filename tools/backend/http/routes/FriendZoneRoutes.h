#pragma once

// The friend zone of the stand-in, on the API host (the query must carry the
// session's "client_id", "access_token", "scope", "oauth_version" and
// "openid": errcode 401 otherwise; a missing parameter is errcode 400 with
// "missing <name>"). Posts carry a global seq
// and a per-author sendSeq; comments (type 2) and praises (type 3) name their
// post as "parentID". A page of posts is one "data" array holding the posts
// and, after them, all their comments and praises.
//   GET  "/friendscircle/querynewmsg"  "maxSeq": {"existNewMsg": posts above
//                                      it by others, "userID": the newest poster}
//   GET  "/friendscircle/getnewmsg"    "maxSeq", "length": the newest posts
//   GET  "/friendscircle/getoldmsg"    "startSeq", "length": posts below the seq
//   POST "/friendscircle/sendmsg"      "type" 1, "content" (escaped once more
//                                      by the client), the resource fields:
//                                      the stored post
//   POST "/friendscircle/delmsg"       "type", "messageID" (a child needs
//                                      "parentID" too): removes it (only the
//                                      author's own; 403 otherwise)
//   POST "/friendscircle/sendpraise"   "type" 3, "parentID", "parentAuthorID":
//                                      {"messageID", "sendTime"} (one per user)
//   GET  "/friendscircle/getrespmsg"   "msgIdSet", "authorIdList", "length",
//                                      "lastMsgIdList": the children of the posts
//   POST "/friendscircle/sendcomment"  "type" 2, "parentID", "parentAuthorID",
//                                      "content", "replyMessageID",
//                                      "replyAuthorID", "time":
//                                      {"messageID", "sendTime"}
//   POST "/friendscircle/complain" "type", "messageID", "userID";
//        "/friendscircle/creategroup" "groupName", "users";
//        "/friendscircle/delgroup" "groupID"; "/friendscircle/blacklist",
//        "/friendscircle/shiedlist" "users"; "/friendscircle/strangerswitch"
//        "count" (the switch, 0 or 1) and "isAllow" (the count): recorded, {}
//   GET  "/friendscircle/getusernewmsg" "userID", "length";
//        "/friendscircle/getuseroldmsg" "userID", "startSendSeq", "length":
//        one author's posts (newest first, by sendSeq); POST
//        "/friendscircle/getuseroldmsg" "userId": {}
// The class circle's publishing, on the API host with the five OAuth keys:
//   POST "/v2/t/add" "content"; "/v2/t/add_pic_url" "content", "pic_url";
//        "/v2/t/add_audio_url" "content", "audio_url": the stored class post
// A comment or praise by someone else than the post's author is handed to the
// notice sink (the IM stand-in's push of message type 1003 to the author).
// Thread-safe (routes run on server threads).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class FriendZoneRoutes {
 public:
  // The author to tell and the notice (a JSON array of one item) to push.
  using NoticeSink = std::function<void(std::int64_t author, const std::string& notice)>;

  static std::shared_ptr<FriendZoneRoutes> install(HttpBackend& backend);

  // A post as the server stores it; answers its item.
  rt::Json addPost(std::int64_t author, const std::string& content, rt::Json resource = nullptr);
  rt::Json addChild(std::int64_t author, int type, const std::string& postId, const std::string& content,
                    const std::string& replyMessageID = {});
  void setNoticeSink(NoticeSink sink);
  // The class posts published so far: {"userID", "type" (502, 504, 505),
  // "content", "pic_url" / "audio_url" when given}.
  std::vector<rt::Json> classPosts() const;
  rt::Json addClassPost(rt::Json post);

  // Every item, in order of creation.
  std::vector<rt::Json> items() const;
  // The last settings request of 700 to 705, by path.
  rt::Json lastSetting(const std::string& path) const;

  // Pages of the routes (public for the route handlers).
  rt::Json page(const std::function<bool(const rt::Json&)>& take, std::size_t length, bool bySendSeq) const;
  rt::Json childrenOf(const std::vector<std::string>& postIds) const;
  // Removes an item (and a post's children); false when it is not the user's.
  bool remove(std::int64_t user, const std::string& messageId);
  void recordSetting(const std::string& path, rt::Json fields);
  rt::Json newestBy(long long aboveSeq, std::int64_t user) const;

 private:
  rt::Json addLocked(rt::Json item);
  void tell(std::int64_t actor, const rt::Json& child);

  mutable std::mutex mutex_;  // guards everything below
  std::vector<rt::Json> items_;
  long long nextSeq_ = 1;
  long long nextId_ = 1;
  std::map<std::int64_t, long long> sendSeqs_;
  std::map<std::string, rt::Json> settings_;
  NoticeSink sink_;
  std::vector<rt::Json> classPosts_;
};

}  // namespace backend
