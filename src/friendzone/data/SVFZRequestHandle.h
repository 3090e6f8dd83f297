#pragma once

// SVFZRequestHandle: the request handle of the friend zone. Its sixteen
// request types each name one path under "/friendscircle/" on the API host
// (a type it does not know gets the bare base URL); its request description
// carries the caller's parameters unchanged and, in the query of every
// request, the session's "client_id" (a number), "access_token", "scope"
// "all", "oauth_version" "2.0" and "openid", whether or not a token is held
// (none go to another host than the client's own).
//
// Used only through its class object; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestHandle.h"

class SVFZRequestHandle : public SVRequestHandle {
 public:
  enum Type : std::int32_t {
    kQueryNewMsg = 500,
    kGetNewMsg = 501,
    kGetOldMsg = 502,
    kSendMsg = 503,
    kDelMsg = 504,
    kSendPraise = 530,
    kGetRespMsg = 533,
    kSendComment = 534,
    kComplain = 700,
    kCreateGroup = 701,
    kDelGroup = 702,
    kBlackList = 703,
    kShiedList = 704,
    kStrangerSwitch = 705,
    kGetUserNewMsg = 706,
    kGetUserOldMsg = 707,
  };

  static const SVRequestHandleClass& handleClass() { return classOf<SVFZRequestHandle>(); }
  // The path of a friend-zone type, or nothing.
  static std::optional<std::string> fzPathForType(std::int32_t type);

  // The description both friend-zone tables send: the caller's parameters
  // and the session's query above; nothing without a URL.
  static std::optional<rt::Json> describeWithSessionQuery(const std::optional<std::string>& url, const rt::Json& params);

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  std::optional<rt::Json> paramsWithURL(const std::optional<std::string>& url, const rt::Json& params) const override;
};
