/*
 * Keeps a class circle in memory: posts, comments, likes and topics, and serves it through the
 * "/v2/t" and "/v2/ht" calls. Each handler runs after the shared wrapper has found the user and
 * checked the wanted parameters; it then calls one or two methods that lock the mutex themselves.
 * Posts are stored in one plain form, and shown() turns them into what a given viewer sees.
 * nextTime(), fillAuthor() and shown() do not lock and are called with the mutex held.
 */
#include "tools/backend/http/routes/ClassCircleRoutes.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendClock.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"

namespace backend {
namespace {

// Both the errcodes sent to the client and the results of remove().
constexpr long kCcNotYours = 403;
constexpr long kCcUnknown = 404;

// Reads a field as a number whether it is stored as one, like "Id", or as digits in a string, like
// "createDate" and "tweetnum".
long long ccNumber(const rt::Json& post, const char* key) { return rt::longLongValue(rt::valueForKey(post, key)); }
std::string ccText(const rt::Json& post, const char* key) { return rt::stringValue(rt::valueForKey(post, key)); }

ApiReply ccMissing(const std::string& name) { return ApiReply::failure(kErrcodeBadRequest, "missing " + name); }

std::string ccAccount(const ApiCall& call) {
  return call.user->realName.empty() ? std::to_string(call.user->userId) : call.user->realName;
}

// Empty pieces are kept: "a,,b" gives three parts and "a," gives "a" and an empty one. Empty text
// gives no parts at all.
std::vector<std::string> ccSplit(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const auto comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A published post's text: the client percent-escapes it (UTF-8), the back
// end keeps the text itself; text that is no escape is kept as it came.
std::string ccPublished(const ApiCall& call) {
  const std::string content = call.http.param("content").value_or("");
  return rt::percentUnescape(content).value_or(content);
}

}  // namespace

std::shared_ptr<ClassCircleRoutes> ClassCircleRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<ClassCircleRoutes>();
  routes->data_ = backend.sharedData();
  using Handler = std::function<ApiReply(ClassCircleRoutes&, ApiCall&)>;
  // The routes keep the store for as long as the server serves them.
  auto add = [&backend, routes](const char* method, const char* path, std::vector<const char*> wanted, Handler handler) {
    backend.addApiRoute(method, path, [self = routes, wanted, handler](ApiCall& call) {
      // The class circle's query carries the session's five OAuth keys, no "termtype".
      auto user = OAuthCheck::check(call.http, call.data, OAuthStyle::File);
      // The user is settled before the parameters are looked at, so a call that fails both checks
      // gets the 401. Handlers rely on call.user being set here.
      if (!user.ok()) return ApiReply::failure(kErrcodeUnauthorized, user.status().message());
      call.user = std::move(user.value());
      for (const char* name : wanted) {
        if (!call.http.param(name)) return ccMissing(name);
      }
      return handler(*self, call);
    }, false);
  };
  auto param = [](ApiCall& call, const char* name) { return call.http.param(name).value_or(""); };

  add("POST", "/v2/t/list", {"filter"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    const std::int64_t fid = rt::longLongValue(rt::Json(param(call, "fid")));
    return ApiReply::ok(r.page(call.user->userId, param(call, "filter"), fid, "", param(call, "time")));
  });
  // A phone that never loaded the class circle has no time to send: every post is new.
  add("POST", "/v2/t/new", {"filter"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    return ApiReply::ok(r.newest(call.user->userId, param(call, "time")));
  });
  add("POST", "/v2/t/add", {"content"}, [](ClassCircleRoutes& r, ApiCall& call) {
    return ApiReply::ok(r.addPost(call.user->userId, ccAccount(call), ccPublished(call)));
  });
  add("POST", "/v2/t/add_pic_url", {"content", "pic_url"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    // Replaces the empty "pictures" list that addPost() starts with, as the extra fields are laid
    // over its defaults.
    rt::Json pictures = rt::Json::array();
    for (const auto& url : ccSplit(param(call, "pic_url"))) pictures.push_back(url);
    return ApiReply::ok(
        r.addPost(call.user->userId, ccAccount(call), ccPublished(call), {{"pictures", std::move(pictures)}}));
  });
  add("POST", "/v2/t/add_audio_url", {"content", "audio_url"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    return ApiReply::ok(
        r.addPost(call.user->userId, ccAccount(call), ccPublished(call), {{"Audio", param(call, "audio_url")}}));
  });
  add("POST", "/v2/t/del", {"tid"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    const long code = r.remove(call.user->userId, rt::longLongValue(rt::Json(param(call, "tid"))));
    return code == 0 ? ApiReply::ok() : ApiReply::failure(code, code == kCcNotYours ? "not yours" : "no such post");
  });
  add("GET", "/v2/ht/topics", {"Tag"}, [](ClassCircleRoutes& r, ApiCall&) { return ApiReply::ok(r.topics()); });
  add("GET", "/v2/t/topics", {}, [param](ClassCircleRoutes& r, ApiCall& call) {
    std::string name = param(call, "tname");
    // A "tid" wins over "tname". An unknown id leaves the name empty and is answered as a missing
    // "tname"; without that check an empty topic would make page() list posts of every topic.
    if (auto tid = call.http.param("tid")) name = r.topicName(rt::longLongValue(rt::Json(*tid))).value_or("");
    if (name.empty()) return ccMissing("tname");
    return ApiReply::ok(r.page(call.user->userId, "class", 0, name, param(call, "time")));
  });
  add("POST", "/v2/t/setlike", {"tid", "like"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    // "like" is the state before the tap, so 1 takes the like away and 0 adds it.
    const bool known = r.setLike(call.user->userId, rt::longLongValue(rt::Json(param(call, "tid"))),
                                 rt::longLongValue(rt::Json(param(call, "like"))) != 0);
    return known ? ApiReply::ok() : ApiReply::failure(kCcUnknown, "no such post");
  });
  add("POST", "/v2/t/re_add", {"content", "reid"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    auto post = r.addForward(call.user->userId, ccAccount(call), rt::longLongValue(rt::Json(param(call, "reid"))),
                             param(call, "content"));
    return post.is_null() ? ApiReply::failure(kCcUnknown, "no such post") : ApiReply::ok(post);
  });
  add("POST", "/v2/t/re_list", {"tid", "page", "reqnum"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    return ApiReply::ok(r.commentPage(rt::longLongValue(rt::Json(param(call, "tid"))),
                                      static_cast<int>(rt::longLongValue(rt::Json(param(call, "page")))),
                                      static_cast<int>(rt::longLongValue(rt::Json(param(call, "reqnum"))))));
  });
  add("POST", "/v2/t/comment", {"content", "reid"}, [param](ClassCircleRoutes& r, ApiCall& call) {
    auto comment = r.addComment(call.user->userId, ccAccount(call), rt::longLongValue(rt::Json(param(call, "reid"))),
                                param(call, "content"));
    return comment.is_null() ? ApiReply::failure(kCcUnknown, "no such post") : ApiReply::ok(comment);
  });
  return routes;
}

// Never goes back, even if the clock does or a seeded post lies in the future. It may repeat a
// time, as two calls in one millisecond get the same value; page() then orders posts by id. The
// mutex must be held.
std::string ClassCircleRoutes::nextTime() {
  lastTime_ = std::max(lastTime_, BackendClock::nowMillis());
  return std::to_string(lastTime_);
}

rt::Json ClassCircleRoutes::addPost(std::int64_t author, const std::string& account, const std::string& text,
                                    rt::Json extra) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Posts and comments draw their ids from the same counter, so a post's id can jump by more than
  // one.
  rt::Json post = {{"Id", nextId_++},  {"uid", author},     {"account", account}, {"avatar", ""},
                   {"sex", "1"},       {"userRole", "2"},   {"schoolId", "1"},    {"schoolName", ""},
                   {"txt", text},      {"createDate", ""},  {"pictures", rt::Json::array()},
                   {"Picture", ""},    {"Audio", ""},       {"Video", ""},        {"Like", 0},
                   {"mCount", 0},      {"Count", 0},        {"origintid", "0"}};
  if (extra.is_object()) {
    // Extra fields may replace any default, "Id" and "createDate" included. They are laid in
    // before fillAuthor(), so a given avatar is kept, while sex, roles and school are overwritten
    // when the author is a known user.
    for (auto it = extra.begin(); it != extra.end(); ++it) post[it.key()] = it.value();
  }
  fillAuthor(post, author);
  if (ccText(post, "createDate").empty()) post["createDate"] = nextTime();
  // A seeded date moves the clock along: after a post dated 5000, the next one is dated 5000 or
  // later even if the real time is 4000, so it does not sort below the seeded one.
  lastTime_ = std::max(lastTime_, ccNumber(post, "createDate"));
  posts_.push_back(post);
  return shown(post, author);
}

// Raises the source's forward count, then adds a post that points at it. The lock is held only for
// the first step, because addPost() takes the same mutex and would deadlock. An unknown source
// gives null and adds nothing.
rt::Json ClassCircleRoutes::addForward(std::int64_t author, const std::string& account, long long postId,
                                       const std::string& text) {
  rt::Json source;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& post : posts_) {
      if (ccNumber(post, "Id") != postId) continue;
      post["Count"] = ccNumber(post, "Count") + 1;
      source = post;
    }
  }
  if (source.is_null()) return nullptr;
  // "OrigintId" is for storage only: shown() takes it out and puts the source post itself in its
  // place.
  return addPost(author, account, text, {{"origintid", std::to_string(postId)}, {"OrigintId", postId}});
}

rt::Json ClassCircleRoutes::addComment(std::int64_t author, const std::string& account, long long postId,
                                       const std::string& text) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto post = std::find_if(posts_.begin(), posts_.end(), [&](const rt::Json& p) { return ccNumber(p, "Id") == postId; });
  if (post == posts_.end()) return nullptr;
  (*post)["mCount"] = ccNumber(*post, "mCount") + 1;
  // The comment has no "sex", "userRole" or "schoolId", so fillAuthor() adds at most the avatar to
  // it.
  rt::Json comment = {{"Id", nextId_++}, {"uid", author}, {"account", account}, {"avatar", ""},
                      {"createDate", nextTime()}, {"txt", text}};
  fillAuthor(comment, author);
  comments_[postId].push_back(comment);
  return comment;
}

void ClassCircleRoutes::fillAuthor(rt::Json& entry, std::int64_t author) const {
  // With no data store or an unknown author the entry keeps the values it came with.
  const auto user = data_ ? data_->user(author) : std::nullopt;
  if (!user) return;
  if (entry.contains("sex")) entry["sex"] = std::to_string(user->sex);
  // The role mask: every role the author holds in a class (1 pupil, 2
  // teacher, 4 parent).
  long long roles = 0;
  for (const auto& school : user->schools) {
    const rt::Json& classes = rt::valueForKey(school, "classList");
    if (!classes.is_array()) continue;
    // The roles are joined as bits: a teacher in one class and a parent in another gives 2 | 4 =
    // 6, and the same role in two classes counts once.
    for (const auto& entered : classes) roles |= rt::longLongValue(rt::valueForKey(entered, "userRole"));
  }
  if (entry.contains("userRole")) entry["userRole"] = std::to_string(roles);
  const std::string avatar = rt::stringValue(rt::valueForKey(user->profile, "avatar"));
  if (ccText(entry, "avatar").empty() && !avatar.empty()) entry["avatar"] = avatar;
  if (!user->schools.empty() && entry.contains("schoolId")) {
    entry["schoolId"] = rt::stringValue(rt::valueForKey(user->schools[0], "schoolId"));
    entry["schoolName"] = rt::stringValue(rt::valueForKey(user->schools[0], "schoolName"));
  }
}

void ClassCircleRoutes::addTopic(const std::string& name) {
  std::lock_guard<std::mutex> guard(mutex_);
  topics_.push_back(name);
}

// Builds a viewer's copy of a stored post; the stored one is not changed. The like count and
// "IsLike" come from the likes map, so the "Like" of 0 written by addPost() is only a placeholder.
// The caller holds the mutex.
rt::Json ClassCircleRoutes::shown(const rt::Json& post, std::int64_t viewer) const {
  rt::Json out = post;
  const long long id = ccNumber(post, "Id");
  auto liked = likes_.find(id);
  out["Like"] = liked == likes_.end() ? 0 : static_cast<long long>(liked->second.size());
  out["IsLike"] = liked != likes_.end() && liked->second.count(viewer) ? 1 : 0;
  if (out.contains("OrigintId")) {
    const long long sourceId = ccNumber(out, "OrigintId");
    out.erase("OrigintId");
    for (const auto& source : posts_) {
      // A forward of a forward nests, each level shown for the same viewer. If the source has been
      // removed, the post goes out without "Origint".
      if (ccNumber(source, "Id") == sourceId) out["Origint"] = shown(source, viewer);
    }
  }
  return out;
}

std::vector<rt::Json> ClassCircleRoutes::posts(std::int64_t viewer) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<rt::Json> out;
  // Last added first, whatever the dates; page() sorts by date instead.
  for (auto it = posts_.rbegin(); it != posts_.rend(); ++it) out.push_back(shown(*it, viewer));
  return out;
}

std::vector<rt::Json> ClassCircleRoutes::commentsOf(long long postId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = comments_.find(postId);
  return it == comments_.end() ? std::vector<rt::Json>{} : it->second;
}

std::size_t ClassCircleRoutes::likeRequests() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return likeRequests_;
}

rt::Json ClassCircleRoutes::page(std::int64_t viewer, const std::string& filter, std::int64_t fid,
                                 const std::string& topic, const std::string& olderThan) const {
  std::lock_guard<std::mutex> guard(mutex_);
  // 0 means no bound. Otherwise only posts strictly older are taken, so sending the time of the
  // last post seen does not bring that post again.
  const long long below = olderThan.empty() ? 0 : rt::longLongValue(rt::Json(olderThan));
  // A topic is found by its name between two hash signs in the text, so "#art#" does not match a
  // post that says "#arts#".
  const std::string mark = "#" + topic + "#";
  rt::Json out = rt::Json::array();
  // Newest first: by time, then by id for posts of the same millisecond.
  std::vector<const rt::Json*> order;
  // Pointers into the stored posts avoid copying them for the sort; they stay valid because the
  // lock is held to the end.
  for (const auto& post : posts_) order.push_back(&post);
  std::stable_sort(order.begin(), order.end(), [](const rt::Json* a, const rt::Json* b) {
    const long long ta = ccNumber(*a, "createDate"), tb = ccNumber(*b, "createDate");
    return ta != tb ? ta > tb : ccNumber(*a, "Id") > ccNumber(*b, "Id");
  });
  for (const rt::Json* post : order) {
    if (out.size() >= kPageLength) break;
    if (below && ccNumber(*post, "createDate") >= below) continue;
    // Only the filter "user" narrows by author; with any other value "fid" is ignored.
    if (filter == "user" && ccNumber(*post, "uid") != fid) continue;
    if (!topic.empty() && ccText(*post, "txt").find(mark) == std::string::npos) continue;
    out.push_back(shown(*post, viewer));
  }
  return out;
}

rt::Json ClassCircleRoutes::newest(std::int64_t viewer, const std::string& since) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const long long from = rt::longLongValue(rt::Json(since));
  for (auto it = posts_.rbegin(); it != posts_.rend(); ++it) {
    // The viewer's own posts are skipped, and a post of exactly the given time still counts as
    // new. The search runs from the last added post back, and an empty object means there is none.
    if (ccNumber(*it, "uid") != viewer && ccNumber(*it, "createDate") >= from) return shown(*it, viewer);
  }
  return rt::Json::object();
}

rt::Json ClassCircleRoutes::topics() const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json out = rt::Json::array();
  for (std::size_t i = 0; i < topics_.size(); ++i) {
    const std::string mark = "#" + topics_[i] + "#";
    const auto count = std::count_if(posts_.begin(), posts_.end(),
                                     [&](const rt::Json& p) { return ccText(p, "txt").find(mark) != std::string::npos; });
    // The id is the place in the order of adding, counted from 1, and is fixed before the sort
    // below. topicName() relies on this to find the name again, so topics must not be reordered in
    // the stored list.
    out.push_back({{"id", static_cast<long long>(i + 1)}, {"text", topics_[i]}, {"tweetnum", std::to_string(count)}});
  }
  // Most used topics first; those with equal counts stay in the order they were added.
  std::stable_sort(out.begin(), out.end(), [](const rt::Json& a, const rt::Json& b) {
    return ccNumber(a, "tweetnum") > ccNumber(b, "tweetnum");
  });
  return out;
}

std::optional<std::string> ClassCircleRoutes::topicName(long long tid) const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (tid < 1 || tid > static_cast<long long>(topics_.size())) return std::nullopt;
  return topics_[static_cast<std::size_t>(tid - 1)];
}

rt::Json ClassCircleRoutes::commentPage(long long postId, int page, int reqnum) const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json info = rt::Json::array();
  auto it = comments_.find(postId);
  const std::size_t total = it == comments_.end() ? 0 : it->second.size();
  // A page or size below 1 is taken as 1, which keeps the unsigned sums below from wrapping.
  const std::size_t size = static_cast<std::size_t>(std::max(reqnum, 1));
  const std::size_t skip = static_cast<std::size_t>(std::max(page, 1) - 1) * size;
  // Comments are stored oldest first and read from the back. With 5 comments, page 2 of size 2
  // skips 2 and gives indexes 2 and 1, the third and fourth newest.
  for (std::size_t i = skip; i < total && i < skip + size; ++i) info.push_back(it->second[total - 1 - i]);
  return {{"totalnum", static_cast<long long>(total)}, {"info", std::move(info)}, {"timestamp", lastTime_}};
}

bool ClassCircleRoutes::setLike(std::int64_t user, long long postId, bool wasLiked) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Counts requests for unknown posts too, so likeRequests() tells how many calls arrived, not how
  // many likes were changed.
  ++likeRequests_;
  if (std::none_of(posts_.begin(), posts_.end(), [&](const rt::Json& p) { return ccNumber(p, "Id") == postId; })) {
    return false;
  }
  if (wasLiked) {
    likes_[postId].erase(user);
  } else {
    likes_[postId].insert(user);
  }
  return true;
}

long ClassCircleRoutes::remove(std::int64_t user, long long postId) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto post = std::find_if(posts_.begin(), posts_.end(), [&](const rt::Json& p) { return ccNumber(p, "Id") == postId; });
  // An unknown post is told apart from another user's before the owner is compared; nothing is
  // erased in either case.
  if (post == posts_.end()) return kCcUnknown;
  if (ccNumber(*post, "uid") != user) return kCcNotYours;
  posts_.erase(post);
  // The comments go with their post. Forwards of it stay, and shown() then leaves their source
  // out.
  comments_.erase(postId);
  return 0;
}

}  // namespace backend
