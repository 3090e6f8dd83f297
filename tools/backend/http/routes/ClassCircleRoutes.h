#pragma once

// The class circle of the stand-in, on the API host (every route checks the
// OAuth query: errcode 401 otherwise; a missing parameter is errcode 400
// with "missing <name>"). Posts carry the class circle's keys ("Id", "uid",
// "account", "txt", "createDate" in milliseconds as text, "pictures",
// "Audio", "IsLike" for the asking user, "Like", "mCount", "Count",
// "origintid" and "Origint" of a forward); pages are newest first.
//   POST "/v2/t/list"          "filter" ("class" or "user" with "fid"),
//                              "time" (older than it): 10 posts
//   POST "/v2/t/new"           "filter", "time" (none: from the first):
//                              the newest post by another user at or after
//                              the time, or {}
//   POST "/v2/t/add"           "content"; "/v2/t/add_pic_url" "content",
//        "pic_url" (","-joined); "/v2/t/add_audio_url" "content",
//        "audio_url": the new post
//   POST "/v2/t/del"           "tid": removes an own post (403 otherwise)
//   GET  "/v2/ht/topics"       "Tag": the topics, most posts first
//   GET  "/v2/t/topics"        "tid" or "tname", "time": the posts whose
//                              text holds "#<name>#"
//   POST "/v2/t/setlike"       "tid", "like" (the post's state as the
//                              client saw it: 1 takes the like back)
//   POST "/v2/t/re_add"        "content", "reid": a forward; the source's
//                              "Count" grows
//   POST "/v2/t/re_list"       "tid", "page" (from 1), "reqnum": {"totalnum",
//                              "info": that page of comments, newest first,
//                              "timestamp"}
//   POST "/v2/t/comment"       "content", "reid": the new comment; the
//                              post's "mCount" grows
// The three publishing paths store their "content" percent-decoded (the
// client escapes it as UTF-8); forwards and comments are stored as they
// arrive. Installed
// after the friend zone's routes, it serves the three publishing paths.
// Thread-safe (routes run on server threads).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class BackendData;
class HttpBackend;

class ClassCircleRoutes {
 public:
  static constexpr std::size_t kPageLength = 10;

  static std::shared_ptr<ClassCircleRoutes> install(HttpBackend& backend);

  // A post by the author; `extra` adds or replaces keys ("pictures",
  // "Audio", ...). Answers the stored post.
  rt::Json addPost(std::int64_t author, const std::string& account, const std::string& text,
                   rt::Json extra = rt::Json::object());
  rt::Json addComment(std::int64_t author, const std::string& account, long long postId, const std::string& text);
  // A forward of the post; nothing when the post is unknown.
  rt::Json addForward(std::int64_t author, const std::string& account, long long postId, const std::string& text);
  // A topic shown in the hot topics (its posts are counted from the texts).
  void addTopic(const std::string& name);

  // The stored posts, newest first, as the user sees them.
  std::vector<rt::Json> posts(std::int64_t viewer = 0) const;
  std::vector<rt::Json> commentsOf(long long postId) const;
  std::size_t likeRequests() const;

  // Pieces of the routes (public for the handlers).
  rt::Json page(std::int64_t viewer, const std::string& filter, std::int64_t fid, const std::string& topic,
                const std::string& olderThan) const;
  rt::Json newest(std::int64_t viewer, const std::string& since) const;
  rt::Json topics() const;
  std::optional<std::string> topicName(long long tid) const;
  rt::Json commentPage(long long postId, int page, int reqnum) const;
  // false when the post is unknown.
  bool setLike(std::int64_t user, long long postId, bool wasLiked);
  // 0 removed, 404 unknown, 403 not the user's.
  long remove(std::int64_t user, long long postId);

 private:
  rt::Json shown(const rt::Json& post, std::int64_t viewer) const;
  std::string nextTime();
  // The author's fields of a post or comment as the author's profile has
  // them: sex, role mask, avatar and school. An author the stand-in does
  // not know keeps what the entry says.
  void fillAuthor(rt::Json& entry, std::int64_t author) const;

  std::shared_ptr<BackendData> data_;  // set by install()

  mutable std::mutex mutex_;  // guards everything below
  std::vector<rt::Json> posts_;  // oldest first
  std::map<long long, std::vector<rt::Json>> comments_;  // oldest first
  std::map<long long, std::set<std::int64_t>> likes_;
  std::vector<std::string> topics_;
  long long nextId_ = 1;
  long long lastTime_ = 0;
  std::size_t likeRequests_ = 0;
};

}  // namespace backend
