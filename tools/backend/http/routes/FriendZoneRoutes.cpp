/*
 * Keeps an in-memory friend zone and answers its HTTP routes. Posts, comments and praises share
 * one list in creation order, told apart by type, and children point at their post through
 * parentID. A request passes the sign-in and parameter checks before its handler calls a store
 * method, which takes the mutex itself and hands back copies. Pages filter and sort the posts,
 * then append their children. Adding a child raises the post's counter and, once the lock is
 * released, may send a notice to the post's author. Class posts live in a separate list but share
 * the id counter.
 */
#include "tools/backend/http/routes/FriendZoneRoutes.h"

#include <algorithm>
#include <set>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendClock.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"

namespace backend {
namespace {

// Stored in an item's "type". The store treats whatever is not kPost as a child, and a child that
// is not kPraise counts towards commentCount.
constexpr int kPost = 1;
constexpr int kComment = 2;
constexpr int kPraise = 3;
constexpr long kErrcodeNotYours = 403;

std::string fzField(const rt::Json& item, const char* key) { return rt::stringValue(rt::valueForKey(item, key)); }
long long fzNumber(const rt::Json& item, const char* key) { return rt::longLongValue(rt::valueForKey(item, key)); }

// Keeps empty entries so that lists paired by position, such as resourceUrl and thumbnail, stay
// aligned: ",t2" gives "" and "t2".
std::vector<std::string> fzSplitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (!text.empty()) {
    const auto comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A route's parameters by name.
struct Params {
  std::map<std::string, std::string> values;
};

// The friend zone's query carries the session's five OAuth keys, no
// "termtype": the file style of the check. Nothing when the user is proven.
std::optional<ApiReply> fzSignIn(ApiCall& call) {
  auto user = OAuthCheck::check(call.http, call.data, OAuthStyle::File);
  if (!user.ok()) return ApiReply::failure(kErrcodeUnauthorized, user.status().message());
  // Handlers read call.user->userId without a check of their own, so this has to run before them.
  call.user = std::move(user.value());
  return std::nullopt;
}

ApiReply fzMissing(const std::string& name) { return ApiReply::failure(kErrcodeBadRequest, "missing " + name); }

}  // namespace

// The handlers registered through add hold the store by shared_ptr, so it lives as long as they
// do, even if the caller drops the returned handle.
std::shared_ptr<FriendZoneRoutes> FriendZoneRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<FriendZoneRoutes>();
  using Handler = std::function<ApiReply(FriendZoneRoutes&, ApiCall&, Params&)>;
  auto add = [&backend, routes](const char* method, const char* path, std::initializer_list<const char*> names,
                                Handler handler) {
    // The list's backing array is gone after the add call, while the handler runs later, so the
    // names are copied. The pointers stay good because the names are string literals.
    std::vector<const char*> wanted(names);
    backend.addApiRoute(method, path, [routes, wanted, handler](ApiCall& call) {
      if (auto refused = fzSignIn(call)) return *refused;
      Params params;
      for (const char* name : wanted) {
        auto value = call.http.param(name);
        if (!value) return fzMissing(name);
        params.values[name] = *value;
      }
      return handler(*routes, call, params);
    }, false);
  };
  // A negative length becomes 0, which page() reads as no limit.
  auto length = [](Params& p) { return static_cast<std::size_t>(std::max(0LL, rt::longLongValue(rt::Json(p.values["length"])))); };

  // The class circle's publishing, with the main OAuth query.
  struct ClassRoute {
    const char* path;
    int type;
    // Null when the route takes no link; otherwise both the required parameter and the key it is
    // stored under.
    const char* urlKey;
  };
  for (const ClassRoute route : {ClassRoute{"/v2/t/add", 502, nullptr}, ClassRoute{"/v2/t/add_pic_url", 504, "pic_url"},
                                 ClassRoute{"/v2/t/add_audio_url", 505, "audio_url"}}) {
    std::weak_ptr<FriendZoneRoutes> weak = routes;
    backend.addApiRoute("POST", route.path, [weak, route](ApiCall& call) {
      // The class circle's query carries the five OAuth keys, no "termtype".
      if (auto refused = fzSignIn(call)) return *refused;
      auto self = weak.lock();
      auto content = call.http.param("content");
      if (!self || !content) return fzMissing("content");
      // The author comes from the sign-in, not from the form. Content may be empty here, but the
      // link, where the route wants one, may not.
      rt::Json post = {{"userID", call.user->userId}, {"type", route.type}, {"content", *content}};
      if (route.urlKey) {
        auto url = call.http.param(route.urlKey);
        if (!url || url->empty()) return fzMissing(route.urlKey);
        post[route.urlKey] = *url;
      }
      return ApiReply::ok(self->addClassPost(std::move(post)));
    }, false);
  }

  // The caller's id goes along so that their own posts are not reported to them as new.
  add("GET", "/friendscircle/querynewmsg", {"maxSeq"}, [](FriendZoneRoutes& r, ApiCall& call, Params& p) {
    return ApiReply::ok(r.newestBy(rt::longLongValue(rt::Json(p.values["maxSeq"])), call.user->userId));
  });
  add("GET", "/friendscircle/getnewmsg", {"maxSeq", "length"}, [length](FriendZoneRoutes& r, ApiCall&, Params& p) {
    const long long above = rt::longLongValue(rt::Json(p.values["maxSeq"]));
    return ApiReply::ok(r.page([above](const rt::Json& post) { return fzNumber(post, "seq") > above; }, length(p), false));
  });
  add("GET", "/friendscircle/getoldmsg", {"startSeq", "length"}, [length](FriendZoneRoutes& r, ApiCall&, Params& p) {
    const long long below = rt::longLongValue(rt::Json(p.values["startSeq"]));
    return ApiReply::ok(r.page([below](const rt::Json& post) { return fzNumber(post, "seq") < below; }, length(p), false));
  });
  add("GET", "/friendscircle/getusernewmsg", {"userID", "length"}, [length](FriendZoneRoutes& r, ApiCall&, Params& p) {
    const std::string user = p.values["userID"];
    return ApiReply::ok(r.page([user](const rt::Json& post) { return fzField(post, "userID") == user; }, length(p), true));
  });
  add("GET", "/friendscircle/getuseroldmsg", {"userID", "startSendSeq", "length"},
      [length](FriendZoneRoutes& r, ApiCall&, Params& p) {
        const std::string user = p.values["userID"];
        const long long below = rt::longLongValue(rt::Json(p.values["startSendSeq"]));
        return ApiReply::ok(r.page(
            [user, below](const rt::Json& post) { return fzField(post, "userID") == user && fzNumber(post, "sendSeq") < below; },
            length(p), true));
      });
  // Shares its path with the GET route above but reads no posts: it records the fields under that
  // path for lastSetting().
  add("POST", "/friendscircle/getuseroldmsg", {"userId"}, [](FriendZoneRoutes& r, ApiCall& call, Params& p) {
    r.recordSetting(call.http.path, p.values);
    return ApiReply::ok();
  });
  add("POST", "/friendscircle/sendmsg", {"type", "time"}, [](FriendZoneRoutes& r, ApiCall& call, Params&) {
    // The client escapes the text once more than the form does.
    const std::string escaped = call.http.param("content").value_or("");
    // Undoes the client's extra layer: a parameter value of "a%20b" is stored as "a b". Text that
    // cannot be unescaped is refused rather than stored raw.
    const auto content = rt::percentUnescape(escaped);
    if (!content) return ApiReply::failure(kErrcodeBadRequest, "content not escaped");
    // Stays null without a resourceType; addPost() then fills in an empty resource.
    rt::Json resource = nullptr;
    if (auto type = call.http.param("resourceType")) {
      rt::Json list = rt::Json::array();
      const auto urls = fzSplitList(call.http.param("resourceUrl").value_or(""));
      const auto thumbs = fzSplitList(call.http.param("thumbnail").value_or(""));
      for (std::size_t i = 0; i < urls.size(); ++i) {
        // Paired by position: with urls "u1,u2" and thumbnail "t1", the second entry gets "".
        // Thumbnails beyond the last url are dropped.
        list.push_back({{"url", urls[i]}, {"thumbnail", i < thumbs.size() ? thumbs[i] : ""}});
      }
      resource = {{"type", rt::intValue(rt::Json(*type))}, {"urlList", list}};
      if (auto title = call.http.param("resourceTitle")) resource["title"] = *title;
      if (auto play = call.http.param("resourcePlayTime")) resource["playTime"] = rt::longLongValue(rt::Json(*play));
    }
    return ApiReply::ok(r.addPost(call.user->userId, *content, resource));
  });
  add("POST", "/friendscircle/delmsg", {"type", "messageID"}, [](FriendZoneRoutes& r, ApiCall& call, Params& p) {
    // The form's type decides only whether parentID must be present; remove() takes the real type
    // and parent from the stored item.
    if (rt::intValue(rt::Json(p.values["type"])) != kPost && !call.http.param("parentID")) return fzMissing("parentID");
    // An unknown messageID and someone else's item both end here, as remove() answers false for
    // either.
    if (!r.remove(call.user->userId, p.values["messageID"])) return ApiReply::failure(kErrcodeNotYours, "not yours");
    return ApiReply::ok();
  });
  add("POST", "/friendscircle/sendpraise", {"type", "parentID", "parentAuthorID"},
      [](FriendZoneRoutes& r, ApiCall& call, Params& p) {
        // A repeated praise gets the earlier item back, so the reply names the same messageID and
        // time again.
        const rt::Json praise = r.addChild(call.user->userId, kPraise, p.values["parentID"], "");
        if (praise.is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such post");
        // sendTime goes out as text here, whereas sendcomment passes the stored time on as it is.
        return ApiReply::ok({{"messageID", praise["messageID"]}, {"sendTime", std::to_string(fzNumber(praise, "time"))}});
      });
  add("POST", "/friendscircle/sendcomment", {"type", "parentID", "parentAuthorID", "content"},
      [](FriendZoneRoutes& r, ApiCall& call, Params& p) {
        // parentID has to name a post even when answering a comment; the comment being answered
        // goes in replyMessageID.
        const rt::Json comment = r.addChild(call.user->userId, kComment, p.values["parentID"], p.values["content"],
                                            call.http.param("replyMessageID").value_or(""));
        if (comment.is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such post");
        return ApiReply::ok({{"messageID", comment["messageID"]}, {"sendTime", comment["time"]}});
      });
  // Answers all children of the named posts; the other three parameters must be present but do not
  // narrow the result.
  add("GET", "/friendscircle/getrespmsg", {"msgIdSet", "authorIdList", "length", "lastMsgIdList"},
      [](FriendZoneRoutes& r, ApiCall&, Params& p) { return ApiReply::ok(r.childrenOf(fzSplitList(p.values["msgIdSet"]))); });
  const std::vector<std::pair<const char*, std::vector<const char*>>> settings = {
      {"/friendscircle/complain", {"type", "messageID", "userID"}},
      {"/friendscircle/creategroup", {"groupName", "users"}},
      {"/friendscircle/delgroup", {"groupID"}},
      {"/friendscircle/blacklist", {"users"}},
      {"/friendscircle/shiedlist", {"users"}},
      {"/friendscircle/strangerswitch", {"count", "isAllow"}},
  };
  for (const auto& setting : settings) {
    // Path and names are copied into the handler because the settings table is local to install().
    // Holding the path as a std::string also makes the comparison below one of content, not of
    // pointers.
    backend.addApiRoute("POST", setting.first, [routes, path = std::string(setting.first), names = setting.second](ApiCall& call) {
      if (auto refused = fzSignIn(call)) return *refused;
      rt::Json fields = rt::Json::object();
      for (const char* name : names) {
        auto value = call.http.param(name);
        if (!value) return fzMissing(name);
        fields[name] = *value;
      }
      if (path == "/friendscircle/strangerswitch") {
        const std::string allow = fields["count"].get<std::string>();
        // Checked before recording, so a refused request leaves the last setting in place.
        if (allow != "0" && allow != "1") return ApiReply::failure(kErrcodeBadRequest, "count is the switch, 0 or 1");
      }
      routes->recordSetting(path, fields);
      return ApiReply::ok();
    }, false);
  }
  return routes;
}

// The caller must hold mutex_. Appending at the end keeps items_ in creation order, which
// newestBy() and childrenOf() rely on. nextId_ only moves forward, so the id of a removed item is
// not given out again. The returned copy carries the new id and time.
rt::Json FriendZoneRoutes::addLocked(rt::Json item) {
  item["messageID"] = "fz-" + std::to_string(nextId_++);
  item["time"] = BackendClock::nowMillis();
  items_.push_back(item);
  return item;
}

rt::Json FriendZoneRoutes::addPost(std::int64_t author, const std::string& content, rt::Json resource) {
  std::lock_guard lock(mutex_);
  // seq runs across all authors and sendSeq per author, both from 1: posts by A, B, A get seq "1",
  // "2", "3" and sendSeq 1, 1, 2. seq is stored as text, sendSeq as a number.
  rt::Json post = {{"type", kPost},
                   {"userID", author},
                   {"content", content},
                   {"seq", std::to_string(nextSeq_++)},
                   {"sendSeq", ++sendSeqs_[author]},
                   {"praiseCount", 0},
                   {"commentCount", 0}};
  // Anything but an object is replaced by type 0 with an empty urlList, so "resource" holds an
  // object either way.
  post["resource"] = resource.is_object() ? resource : rt::Json{{"type", 0}, {"urlList", rt::Json::array()}};
  return addLocked(std::move(post));
}

// Answers JSON null when no post has that id, and the existing item when the user has already
// praised the post; in both cases nothing is counted, stored or told.
rt::Json FriendZoneRoutes::addChild(std::int64_t author, int type, const std::string& postId,
                                    const std::string& content, const std::string& replyMessageID) {
  rt::Json child;
  {
    std::lock_guard lock(mutex_);
    auto post = std::find_if(items_.begin(), items_.end(), [&](const rt::Json& item) {
      return fzField(item, "messageID") == postId && fzNumber(item, "type") == kPost;
    });
    if (post == items_.end()) return nullptr;
    if (type == kPraise) {
      for (const auto& item : items_) {
        if (fzField(item, "parentID") == postId && fzNumber(item, "type") == kPraise && fzNumber(item, "userID") == author) {
          return item;
        }
      }
    }
    (*post)[type == kPraise ? "praiseCount" : "commentCount"] =
        fzNumber(*post, type == kPraise ? "praiseCount" : "commentCount") + 1;
    rt::Json item = {{"type", type}, {"userID", author}, {"parentID", postId}, {"content", content}};
    if (!replyMessageID.empty()) item["replyMessageID"] = replyMessageID;
    // The iterator post must not be used past this call: addLocked() appends to items_, which can
    // move its elements. That is why the counter is raised first.
    child = addLocked(std::move(item));
  }
  // Kept outside the locked block because tell() locks mutex_ itself and would deadlock if it were
  // still held.
  tell(author, child);
  return child;
}

void FriendZoneRoutes::tell(std::int64_t actor, const rt::Json& child) {
  NoticeSink sink;
  rt::Json post;
  {
    std::lock_guard lock(mutex_);
    // Sink and post are copied under the lock and the sink is called after it, so a sink may call
    // back into the store.
    sink = sink_;
    for (const auto& item : items_) {
      if (fzField(item, "messageID") == fzField(child, "parentID")) post = item;
    }
  }
  const std::int64_t author = fzNumber(post, "userID");
  // No notice goes out without a sink, for a post removed in the meantime, or for an author's
  // comment or praise on their own post.
  if (!sink || post.is_null() || author == actor) return;
  // The notice holds the child first, then its post with the counter already raised.
  sink(author, rt::toJsonText(rt::Json::array({child, post})));
}

void FriendZoneRoutes::setNoticeSink(NoticeSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<rt::Json> FriendZoneRoutes::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

// Answers JSON null for a path with nothing recorded.
rt::Json FriendZoneRoutes::lastSetting(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = settings_.find(path);
  return it == settings_.end() ? rt::Json() : it->second;
}

void FriendZoneRoutes::recordSetting(const std::string& path, rt::Json fields) {
  std::lock_guard lock(mutex_);
  settings_[path] = std::move(fields);
}

// take runs with mutex_ held, so it must not call the store's locking methods. length limits the
// posts alone: five matches with length 2 give the two newest posts and all children of those two.
// A length of 0 sets no limit.
rt::Json FriendZoneRoutes::page(const std::function<bool(const rt::Json&)>& take, std::size_t length,
                                bool bySendSeq) const {
  std::vector<rt::Json> posts;
  {
    std::lock_guard lock(mutex_);
    for (const auto& item : items_) {
      if (fzNumber(item, "type") == kPost && take(item)) posts.push_back(item);
    }
  }
  const char* order = bySendSeq ? "sendSeq" : "seq";
  // Compared as numbers because seq is text: "10" has to sort above "9", which text order would
  // reverse.
  std::stable_sort(posts.begin(), posts.end(),
                   [order](const rt::Json& a, const rt::Json& b) { return fzNumber(a, order) > fzNumber(b, order); });
  if (length > 0 && posts.size() > length) posts.resize(length);
  rt::Json data = rt::Json::array();
  std::vector<std::string> ids;
  for (const auto& post : posts) {
    data.push_back(post);
    ids.push_back(fzField(post, "messageID"));
  }
  // childrenOf() takes the lock itself, so the block above must have released it by now.
  for (const auto& child : childrenOf(ids)) data.push_back(child);
  return data;
}

// The result is in creation order across all the named posts, not grouped by post. Duplicate or
// unknown ids add nothing.
rt::Json FriendZoneRoutes::childrenOf(const std::vector<std::string>& postIds) const {
  const std::set<std::string> wanted(postIds.begin(), postIds.end());
  std::lock_guard lock(mutex_);
  rt::Json children = rt::Json::array();
  for (const auto& item : items_) {
    if (fzNumber(item, "type") != kPost && wanted.count(fzField(item, "parentID"))) children.push_back(item);
  }
  return children;
}

bool FriendZoneRoutes::remove(std::int64_t user, const std::string& messageId) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(items_.begin(), items_.end(),
                         [&](const rt::Json& item) { return fzField(item, "messageID") == messageId; });
  if (it == items_.end() || fzNumber(*it, "userID") != user) return false;
  // Read out before the erase, which invalidates the iterator; the branches below still need these
  // values.
  const bool post = fzNumber(*it, "type") == kPost;
  const std::string parent = fzField(*it, "parentID");
  const int type = static_cast<int>(fzNumber(*it, "type"));
  items_.erase(it);
  if (post) {
    // The children go with the post, whoever wrote them; left behind, they would name a parent
    // that no longer exists.
    std::erase_if(items_, [&](const rt::Json& item) { return fzField(item, "parentID") == messageId; });
  } else {
    for (auto& item : items_) {
      if (fzField(item, "messageID") != parent) continue;
      const char* counter = type == kPraise ? "praiseCount" : "commentCount";
      // Takes back the count addChild() added, with 0 as the floor.
      item[counter] = std::max(0LL, fzNumber(item, counter) - 1);
    }
  }
  return true;
}

rt::Json FriendZoneRoutes::newestBy(long long aboveSeq, std::int64_t user) const {
  std::lock_guard lock(mutex_);
  long long count = 0;
  rt::Json newest;
  for (const auto& item : items_) {
    if (fzNumber(item, "type") != kPost || fzNumber(item, "seq") <= aboveSeq || fzNumber(item, "userID") == user) continue;
    ++count;
    // Items are in creation order, so the last match is the newest. With aboveSeq 3 and posts 4 by
    // A, 5 by the caller and 6 by B, the reply is "2" and B; with no match it is "0" without a
    // userID.
    newest = item["userID"];
  }
  rt::Json reply = {{"existNewMsg", std::to_string(count)}};
  if (!newest.is_null()) reply["userID"] = newest;
  return reply;
}

// Draws on the same counter as addLocked() but adds no prefix: after a post "fz-1", the next class
// post gets "2". Class posts do not show up in page() or items().
rt::Json FriendZoneRoutes::addClassPost(rt::Json post) {
  std::lock_guard<std::mutex> guard(mutex_);
  post["id"] = std::to_string(nextId_++);
  classPosts_.push_back(post);
  return post;
}

std::vector<rt::Json> FriendZoneRoutes::classPosts() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return classPosts_;
}

}  // namespace backend
