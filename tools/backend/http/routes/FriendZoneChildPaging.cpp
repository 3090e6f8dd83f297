/*
 * Serves the friend zone's post pages and child lists with a cap on how many comments and praises
 * come back per post. Each route checks the OAuth keys, gathers its named parameters and asks the
 * shared FriendZoneRoutes store for items, then either trims the children to perPost or applies
 * the request's own length. The handlers hold the store and the cap weakly, so the caller has to
 * keep the returned handle alive for the routes to answer. perPost is read on each request, so a
 * change shows from the next page on.
 */
#include "tools/backend/http/routes/FriendZoneChildPaging.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace backend {
namespace {

constexpr int kPagingPost = 1;

std::string pagingField(const rt::Json& item, const char* key) { return rt::stringValue(rt::valueForKey(item, key)); }
long long pagingNumber(const rt::Json& item, const char* key) { return rt::longLongValue(rt::valueForKey(item, key)); }
long long pagingNumber(const std::string& text) { return rt::longLongValue(rt::Json(text)); }

// Empty entries are kept, "a,,b" giving "a", "" and "b", because getrespmsg pairs two lists by
// position. An empty text gives no entries at all.
std::vector<std::string> pagingList(const std::string& text) {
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

// The posts of a page, then only the oldest `perPost` children of each.
rt::Json pagingTrimmed(const rt::Json& page, std::size_t perPost) {
  rt::Json out = rt::Json::array();
  std::map<std::string, std::size_t> carried;
  for (const auto& item : page) {
    // Posts pass before the counter is touched. The page lists children in creation order, so the
    // first ones seen are the oldest: with perPost 2, a third child finds the counter at 2 and is
    // dropped. A perPost of 0 drops them all.
    if (pagingNumber(item, "type") != kPagingPost && carried[pagingField(item, "parentID")]++ >= perPost) continue;
    out.push_back(item);
  }
  return out;
}

}  // namespace

std::shared_ptr<FriendZoneChildPaging> FriendZoneChildPaging::install(HttpBackend& backend,
                                                                      const std::shared_ptr<FriendZoneRoutes>& routes,
                                                                      std::size_t perPost) {
  auto paging = std::make_shared<FriendZoneChildPaging>();
  paging->setPerPost(perPost);
  std::weak_ptr<FriendZoneRoutes> weakRoutes = routes;
  std::weak_ptr<FriendZoneChildPaging> weakPaging = paging;
  using Answer = std::function<rt::Json(FriendZoneRoutes&, const std::map<std::string, std::string>&)>;
  auto add = [&](const char* method, const char* path, std::vector<const char*> names, Answer answer, bool trims) {
    backend.addApiRoute(method, path, [weakRoutes, weakPaging, names, answer, trims](ApiCall& call) {
      auto user = OAuthCheck::check(call.http, call.data, OAuthStyle::File);
      if (!user.ok()) return ApiReply::failure(kErrcodeUnauthorized, user.status().message());
      auto self = weakRoutes.lock();
      auto paging = weakPaging.lock();
      if (!self || !paging) return ApiReply::failure(kErrcodeBadRequest, "no friend zone");
      std::map<std::string, std::string> params;
      for (const char* name : names) {
        auto value = call.http.param(name);
        // Only an absent parameter is refused; an empty one goes through, which lets lastMsgIdList
        // be empty.
        if (!value) return ApiReply::failure(kErrcodeBadRequest, std::string("missing ") + name);
        params[name] = *value;
      }
      rt::Json data = answer(*self, params);
      return ApiReply::ok(trims ? pagingTrimmed(data, paging->perPost()) : data);
    }, false);
  };
  // A negative length becomes 0, which page() and getrespmsg both take as no limit.
  auto length = [](const std::map<std::string, std::string>& p) {
    return static_cast<std::size_t>(std::max(0LL, pagingNumber(p.at("length"))));
  };

  add("GET", "/friendscircle/getnewmsg", {"maxSeq", "length"}, [length](FriendZoneRoutes& r, const auto& p) {
    const long long above = pagingNumber(p.at("maxSeq"));
    return r.page([above](const rt::Json& post) { return pagingNumber(post, "seq") > above; }, length(p), false);
  }, true);
  add("GET", "/friendscircle/getoldmsg", {"startSeq", "length"}, [length](FriendZoneRoutes& r, const auto& p) {
    const long long below = pagingNumber(p.at("startSeq"));
    return r.page([below](const rt::Json& post) { return pagingNumber(post, "seq") < below; }, length(p), false);
  }, true);
  add("GET", "/friendscircle/getusernewmsg", {"userID", "length"}, [length](FriendZoneRoutes& r, const auto& p) {
    const std::string user = p.at("userID");
    return r.page([user](const rt::Json& post) { return pagingField(post, "userID") == user; }, length(p), true);
  }, true);
  add("GET", "/friendscircle/getuseroldmsg", {"userID", "startSendSeq", "length"},
      [length](FriendZoneRoutes& r, const auto& p) {
        const std::string user = p.at("userID");
        const long long below = pagingNumber(p.at("startSendSeq"));
        return r.page([user, below](const rt::Json& post) {
          return pagingField(post, "userID") == user && pagingNumber(post, "sendSeq") < below;
        }, length(p), true);
      }, true);
  add("GET", "/friendscircle/getrespmsg", {"msgIdSet", "authorIdList", "length", "lastMsgIdList"},
      [length](FriendZoneRoutes& r, const auto& p) {
        const auto posts = pagingList(p.at("msgIdSet"));
        const auto after = pagingList(p.at("lastMsgIdList"));
        const std::size_t most = length(p);
        rt::Json out = rt::Json::array();
        for (std::size_t i = 0; i < posts.size(); ++i) {
          // Asks for one post at a time, so the length limit starts afresh for each and the output
          // follows the order of msgIdSet.
          const rt::Json children = r.childrenOf({posts[i]});
          std::size_t from = 0;
          const std::string last = i < after.size() ? after[i] : std::string();
          for (std::size_t c = 0; c < children.size() && !last.empty(); ++c) {
            // Resumes just behind the named child: for children a, b, c and last b, from becomes 2
            // and c alone follows. An id that is not found leaves from at 0, so the list begins
            // with the oldest.
            if (pagingField(children[c], "messageID") == last) from = c + 1;
          }
          for (std::size_t c = from, taken = 0; c < children.size() && (most == 0 || taken < most); ++c, ++taken) {
            out.push_back(children[c]);
          }
        }
        return out;
      }, false);
  return paging;
}

}  // namespace backend
