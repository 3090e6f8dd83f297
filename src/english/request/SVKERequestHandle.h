#pragma once

// SVKERequestHandle: the English module's request table. A type names its
// method, its path on the module's API host and the model its reply becomes.
// POST types (1 to 7) carry the module session's query
// "?client_id=..&clientip=..&access_token=..&openid=..&oauth_version=2.a&scope=all";
// GET types carry the parameters the controller gives (the session's four
// base values among them), never the application's OAuth values. A type the
// table lacks has no URL.
//
// Used through its class object; stateless, thread-safe (the session is read
// on the main thread, where requests are built).

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/AnswerClass.h"
#include "request/core/SVRequestHandle.h"

class SVKERequestHandle : public SVRequestHandle {
 public:
  struct Entry {
    bool post = false;
    const char* path = "";
    AnswerClass model;  // none for the POST types: their replies stay JSON
  };

  static constexpr std::int32_t kFirstPostType = 1;
  static constexpr std::int32_t kLastPostType = 7;

  static const SVRequestHandleClass& handleClass() { return classOf<SVKERequestHandle>(); }
  static bool isPostType(std::int32_t type) { return type >= kFirstPostType && type <= kLastPostType; }
  // The table's row of a type, or nothing.
  static std::optional<Entry> entryForType(std::int32_t type);

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  // {"WURL": url, "WParams": params}; nothing without a URL.
  std::optional<rt::Json> paramsWithURL(const std::optional<std::string>& url, const rt::Json& params) const override;
};
