#pragma once

// SVURContactRequestHandle: the request handle of the contact data controller.
// It maps the contact request types (ContactRequest, 0 to 54) to their
// endpoints' paths on the API host (a type outside the table gets the host
// alone) and packs the caller's parameters
// with the common query keys: "client_id" always, "access_token" and "openid"
// only while the IM session has them, "termtype" 2, "scope" "all" and
// "oauth_version" "2.0".
//
// Used only through its class object (SVRequestHandle::classOf<...>());
// stateless and thread-safe. No URL gives no description.

#include <cstdint>
#include <optional>
#include <string>

#include "relations/contact/ContactRequest.h"
#include "request/core/SVRequestHandle.h"

class SVURContactRequestHandle : public SVRequestHandle {
 public:
  static constexpr std::int32_t kVerifyPassword = static_cast<std::int32_t>(ContactRequest::kVerifyPassword);
  static constexpr std::int32_t kSetPassword = static_cast<std::int32_t>(ContactRequest::kSetPassword);
  static constexpr std::int32_t kBindMobile = static_cast<std::int32_t>(ContactRequest::kBindMobile);
  static constexpr std::int32_t kUnbindMobile = static_cast<std::int32_t>(ContactRequest::kUnbindMobile);

  static const SVRequestHandleClass& handleClass() { return classOf<SVURContactRequestHandle>(); }

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  std::optional<rt::Json> paramsWithURL(const std::optional<std::string>& url, const rt::Json& params) const override;

  // The path of a type of the contact table, or nothing.
  static std::optional<std::string> pathForType(std::int32_t type);
};
