#pragma once

// SVNetWorkError: the app's error values. By the app's convention an error's
// domain holds the text shown to the user and its code the server's error
// number; the values carry no further information (an empty message).
// Class operations only; stateless and thread-safe.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

class SVNetWorkError {
 public:
  // Domain = the message's text, or the code's text when there is no message
  // (null counts as none); code = the code's integer value.
  static rt::Status networkErrorWithMessage(const rt::Json& message, const rt::Json& errCode);
  // "0" and "200": nothing; "102": "该用户名已被使用" / 102; anything else:
  // "服务器连接超时!" / 180. The texts go through the localisation.
  // No caller: kept because screens turn a server code into an error with it.
  static std::optional<rt::Status> networkErrorWithCode(const std::string& code);
};
