/*
 * Keeps each user's room (blogs, albums with photos, message board) and the comments on blogs in
 * memory, and answers the space API from them. Every route is registered through one local helper
 * that checks the required parameters, takes the object's mutex, records the request and then runs
 * the handler. The public methods that seed or read the data take the same mutex, so a handler
 * must work on the fields directly and not call them. Blogs and board messages go out through a
 * shared paging function that sorts by publish time, so the order in which they were added matters
 * only between equal times.
 */
#include "tools/backend/http/routes/SpaceRoutes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendClock.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace backend {
namespace {

long long spaceMillisOf(const rt::Json& entry) {
  const rt::Json& time = rt::valueForKey(entry, "publishTime");
  return static_cast<long long>(rt::doubleValue(time));
}

long long spaceNowMillis() { return BackendClock::nowMillis(); }

// Newest first, only those before "lastTime" on a further page, at most a
// page. A first page ("ReqType" "1") is the newest page whatever its
// "lastTime": that is the device's clock, which may lag this one or fall in
// the millisecond of an entry just published.
rt::Json spacePageOf(const std::vector<rt::Json>& entries, const HttpCall& request,
                     const std::function<rt::Json(const rt::Json&)>& shown) {
  // Sorts a copy, so the stored order stays as it was; the stable sort keeps entries of the same
  // millisecond in the order they were added.
  std::vector<rt::Json> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const rt::Json& a, const rt::Json& b) { return spaceMillisOf(a) > spaceMillisOf(b); });
  const auto lastTime = request.param("lastTime");
  const bool firstPage = request.param("ReqType") == std::optional<std::string>("1");
  // Zero means no bound, which is also what an absent, empty or non-numeric "lastTime" gives.
  const long long before = !firstPage && lastTime && !lastTime->empty() ? std::atoll(lastTime->c_str()) : 0;
  rt::Json page = rt::Json::array();
  for (const auto& entry : sorted) {
    // The comparison is strict: with entries at 300, 200 and 100 and a "lastTime" of 200, only 100
    // is returned, so the last entry of the previous page isn't repeated.
    if (before > 0 && spaceMillisOf(entry) >= before) continue;
    page.push_back(shown(entry));
    if (static_cast<int>(page.size()) == SpaceRoutes::kPageSize) break;
  }
  return page;
}

rt::Json spaceAsIs(const rt::Json& entry) { return entry; }

}  // namespace

std::shared_ptr<SpaceRoutes> SpaceRoutes::install(HttpBackend& backend, std::shared_ptr<RelationRoutes> relations) {
  auto routes = std::make_shared<SpaceRoutes>();
  routes->relations_ = std::move(relations);
  // The routes keep the object alive, as long as the stand-in serves them.
  using Handler = std::function<ApiReply(SpaceRoutes&, ApiCall&)>;
  // The names are copied into a vector because the array behind an initializer_list doesn't
  // outlive the registration call, while the route needs them at each request.
  auto add = [&backend, routes](const char* method, const char* path, std::initializer_list<const char*> required,
                              Handler handler) {
    std::vector<std::string> names(required.begin(), required.end());
    backend.addApiRoute(method, path, [self = routes, names, handler = std::move(handler)](ApiCall& call) {
      for (const auto& name : names) {
        // Runs before the lock and the recording, so a request lacking a required parameter is not
        // in received(). It is also what allows the handlers to dereference those parameters
        // without testing them.
        if (!call.http.param(name)) return ApiReply::failure(kErrcodeBadRequest, "missing " + name);
      }
      // Held until the handler returns, so each request sees and changes the rooms and comments as
      // one step.
      std::lock_guard<std::mutex> guard(self->mutex_);
      rt::Json asked = rt::Json::object();
      // A form value replaces a query value of the same name, and "path" is written last, so it
      // wins over a parameter called "path". The record is made before the handler runs, so
      // requests that it then refuses are kept too.
      for (const auto& [key, value] : call.http.query) asked[key] = value;
      for (const auto& [key, value] : call.http.form) asked[key] = value;
      asked["path"] = call.http.path;
      self->received_.push_back(asked);
      return handler(*self, call);
    });
  };

  add("POST", "/room/user_room_info", {"userId"}, [](SpaceRoutes& r, ApiCall& call) {
    // Indexing creates an empty room for an id not seen before, so such a user gets zero counts
    // instead of an error.
    const Room& room = r.rooms_[*call.http.param("userId")];
    const rt::Json albums = r.albumsOf(room);
    return ApiReply::ok({{"blogCount", room.blogs.size()},
                         {"albumCount", room.albums.size()},
                         {"msgCount", room.board.size()},
                         {"weiboCount", 0},
                         {"data", {{"albumCount", room.albums.size()}, {"albumList", albums}}}});
  });
  add("POST", "/room/list_blog", {"userId"}, [](SpaceRoutes& r, ApiCall& call) {
    const Room& room = r.rooms_[*call.http.param("userId")];
    return ApiReply::ok(spacePageOf(room.blogs, call.http, [](const rt::Json& blog) {
      rt::Json listed = blog;
      // The list leaves out the text of each blog; erasing it from a copy keeps it stored for
      // blog_detail.
      listed.erase("content");
      return listed;
    }));
  });
  add("POST", "/room/blog_detail", {"blogId", "userId"}, [](SpaceRoutes& r, ApiCall& call) {
    const Room& room = r.rooms_[*call.http.param("userId")];
    const std::string id = *call.http.param("blogId");
    // Only the given user's room is searched, so a blog id paired with another owner's id fails.
    for (const auto& blog : room.blogs) {
      if (rt::stringValue(rt::valueForKey(blog, "blogId")) == id) return ApiReply::ok(blog);
    }
    return ApiReply::failure(kErrcodeBadRequest, "no such blog");
  });
  add("POST", "/comment/list_comment", {"subjectId"}, [](SpaceRoutes& r, ApiCall& call) {
    // Uses find rather than indexing, so reading a blog without comments answers an empty array
    // and adds no entry.
    auto found = r.comments_.find(*call.http.param("subjectId"));
    return ApiReply::ok(found == r.comments_.end() ? rt::Json::array() : found->second);
  });
  add("POST", "/comment/publish_comment", {"subjectId", "content"}, [](SpaceRoutes& r, ApiCall& call) {
    const std::string blogId = *call.http.param("subjectId");
    auto& list = r.comments_[blogId];
    // A list just created by the indexing is a null JSON value and must become an array before its
    // size is used for the id below.
    if (!list.is_array()) list = rt::Json::array();
    list.push_back({{"commentDate", spaceNowMillis()},
                    {"avatar", rt::valueForKey(call.user->profile, "avatar")},
                    {"comContent", *call.http.param("content")},
                    {"comUserId", call.user->userId},
                    {"comUsername", call.user->realName},
                    {"commentId", blogId + "-" + std::to_string(list.size() + 1)},
                    {"svReplys", nullptr}});
    return ApiReply::ok();
  });
  add("POST", "/comment/publish_reply", {"commentId", "content"}, [](SpaceRoutes& r, ApiCall& call) {
    const std::string id = *call.http.param("commentId");
    // The request names only the comment, so the lists of all blogs are searched and the first
    // match gets the reply.
    for (auto& [blogId, list] : r.comments_) {
      for (auto& comment : list) {
        if (rt::stringValue(rt::valueForKey(comment, "commentId")) != id) continue;
        // A reference into the stored comment, so the reply is kept. The field starts as null and
        // turns into an array at the first reply, whose id for comment "12-3" is "12-3-1".
        rt::Json& replies = comment["svReplys"];
        if (!replies.is_array()) replies = rt::Json::array();
        replies.push_back({{"avatar", rt::valueForKey(call.user->profile, "avatar")},
                           {"commentId", id},
                           {"replyContent", *call.http.param("content")},
                           {"replyDate", spaceNowMillis()},
                           {"replyId", id + "-" + std::to_string(replies.size() + 1)},
                           {"replyUserId", call.user->userId},
                           {"replyUserName", call.user->realName}});
        return ApiReply::ok();
      }
    }
    return ApiReply::failure(kErrcodeBadRequest, "no such comment");
  });
  add("GET", "/v2/albums/photos", {"userId", "albumId"}, [](SpaceRoutes& r, ApiCall& call) {
    const Room& room = r.rooms_[*call.http.param("userId")];
    const std::string id = *call.http.param("albumId");
    for (const auto& album : room.albums) {
      if (rt::stringValue(rt::valueForKey(album, "albumId")) != id) continue;
      // The photos are kept beside the albums, keyed by album id; an album with no entry there
      // answers with an empty list and a count of 0.
      auto photos = room.photos.find(id);
      const rt::Json list = photos == room.photos.end() ? rt::Json::array() : photos->second;
      return ApiReply::ok({{"albumName", rt::valueForKey(album, "albumName")},
                           {"photoCount", list.size()},
                           {"photoList", list}});
    }
    return ApiReply::failure(kErrcodeBadRequest, "no such album");
  });
  add("GET", "/room/list_msgboard", {"userId"}, [](SpaceRoutes& r, ApiCall& call) {
    const Room& room = r.rooms_[*call.http.param("userId")];
    return ApiReply::ok(spacePageOf(room.board, call.http, spaceAsIs));
  });
  add("POST", "/room/publish_msgboard", {"zoneId", "content"}, [](SpaceRoutes& r, ApiCall& call) {
    // The message goes into the room named by "zoneId", while its author is the calling user.
    // Appending is enough, as the listing sorts by "publishTime".
    r.rooms_[*call.http.param("zoneId")].board.push_back({{"userName", call.user->realName},
                                                          {"content", *call.http.param("content")},
                                                          {"userId", call.user->userId},
                                                          {"publishTime", spaceNowMillis()},
                                                          {"avatar", rt::valueForKey(call.user->profile, "avatar")}});
    return ApiReply::ok();
  });
  return routes;
}

rt::Json SpaceRoutes::albumsOf(const Room& room) const {
  rt::Json albums = rt::Json::array();
  for (const auto& album : room.albums) albums.push_back(album);
  return albums;
}

void SpaceRoutes::addBlog(const std::string& ownerId, rt::Json blog) {
  std::lock_guard<std::mutex> guard(mutex_);
  rooms_[ownerId].blogs.push_back(std::move(blog));
}

// Adds an album or, when the owner already has one with that id, replaces it and its photos in
// place, keeping its position. The owner's whole album list is then handed on to the relations.
void SpaceRoutes::putAlbum(const std::string& ownerId, rt::Json album, rt::Json photos) {
  rt::Json albums;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    Room& room = rooms_[ownerId];
    const std::string id = rt::stringValue(rt::valueForKey(album, "albumId"));
    // The count is computed from the photos, overriding one given in the album; a cover already
    // given is kept, and otherwise the first photo serves. Both steps must come before the photos
    // are moved into the room below.
    album["photoCount"] = photos.is_array() ? photos.size() : 0;
    if (photos.is_array() && !photos.empty() && !album.contains("coverUrl")) {
      album["coverUrl"] = rt::valueForKey(photos.front(), "photoUrl");
    }
    auto same = std::find_if(room.albums.begin(), room.albums.end(), [&id](const rt::Json& held) {
      return rt::stringValue(rt::valueForKey(held, "albumId")) == id;
    });
    if (same != room.albums.end()) {
      *same = album;
    } else {
      room.albums.push_back(album);
    }
    room.photos[id] = photos.is_array() ? std::move(photos) : rt::Json::array();
    albums = albumsOf(room);
  }
  // Works on a copy made under the lock and runs after its release, so this object's mutex isn't
  // held during the call into another one.
  if (relations_) relations_->setAlbums(ownerId, std::move(albums));
}

void SpaceRoutes::addBoardMessage(const std::string& ownerId, rt::Json message) {
  std::lock_guard<std::mutex> guard(mutex_);
  rooms_[ownerId].board.push_back(std::move(message));
}

// Seeded comments are stored as given, without an id being made, so one needs its own "commentId"
// for publish_reply to find it.
void SpaceRoutes::addComment(const std::string& blogId, rt::Json comment) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto& list = comments_[blogId];
  if (!list.is_array()) list = rt::Json::array();
  list.push_back(std::move(comment));
}

// Returns a copy in order of arrival, so the caller can inspect it while further requests are
// being recorded.
std::vector<rt::Json> SpaceRoutes::received() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return received_;
}

}  // namespace backend
