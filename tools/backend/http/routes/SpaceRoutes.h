#pragma once

// The personal-space calls of the stand-in, on the API host (OAuth checked;
// a missing parameter is errcode 400 with "missing <name>" as msg):
//   POST "/room/user_room_info" "userId": {"blogCount", "albumCount",
//        "msgCount", "weiboCount", "data": {"albumCount", "albumList"}}
//   POST "/room/list_blog" "userId" [, "lastTime", "ReqType"]: the owner's
//        entries published before "lastTime" (all without it or on a first page,
//        "ReqType" "1"), newest first, at most kPageSize, without their "content"
//   POST "/room/blog_detail" "blogId", "userId": the entry with "content"
//        (400 when unknown)
//   POST "/comment/list_comment" "subjectId": the comments of the entry,
//        oldest first ("commentId", "comContent", "comUserId",
//        "comUsername", "commentDate", "avatar", "svReplys": null or the
//        replies, oldest first)
//   POST "/comment/publish_comment" "subjectId", "content": a comment of the
//        OAuth user, now; POST "/comment/publish_reply" "commentId",
//        "content": a reply of the OAuth user (400 for an unknown comment)
//   GET  "/v2/albums/photos" "userId", "albumId": {"albumName",
//        "photoCount", "photoList"} (400 when unknown)
//   GET  "/room/list_msgboard" "userId" [, "lastTime", "ReqType"]: the
//        board's messages before "lastTime" (the newest on a first page,
//        "ReqType" "1"), newest first, at most kPageSize
//   POST "/room/publish_msgboard" "zoneId", "content": a message of the
//        OAuth user, published now
// The album list itself ("/v2/albums") is the relation routes' call:
// putAlbum hands each owner's albums to them as well.
//
// Made by install(), shared with the routes; thread-safe (routes run on
// server threads).

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;
class RelationRoutes;

class SpaceRoutes {
 public:
  static constexpr int kPageSize = 10;

  static std::shared_ptr<SpaceRoutes> install(HttpBackend& backend, std::shared_ptr<RelationRoutes> relations);

  // An entry of the owner's blog ("blogId", "title", "intro", "content",
  // "publishTime" in ms, "readCount", "commentCount").
  void addBlog(const std::string& ownerId, rt::Json blog);
  // An album of the owner with its photos ("photoUrl", "picName", ...);
  // the album's "photoCount" follows the photos.
  void putAlbum(const std::string& ownerId, rt::Json album, rt::Json photos);
  // A message on the owner's board ("userName", "content", "userId",
  // "publishTime" in ms, "avatar").
  void addBoardMessage(const std::string& ownerId, rt::Json message);

  // A comment on the blog entry, as list_comment gives it.
  void addComment(const std::string& blogId, rt::Json comment);

  // What was asked, for tests: the parameters of every call, in order.
  std::vector<rt::Json> received() const;

 private:
  struct Room {
    std::vector<rt::Json> blogs;
    std::vector<rt::Json> albums;
    std::map<std::string, rt::Json> photos;  // album id -> photo list
    std::vector<rt::Json> board;
  };

  rt::Json albumsOf(const Room& room) const;

  std::shared_ptr<RelationRoutes> relations_;
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, Room> rooms_;
  std::map<std::string, rt::Json> comments_;  // blog id -> comments
  std::vector<rt::Json> received_;
};

}  // namespace backend
