/*
 * Builds error values from a server's message and code, or from the code alone.
 */
#include "request/core/SVNetWorkError.h"

#include "foundation/helpers/NSStringExtension.h"
#include "platform/runtime/values/JsonValue.h"

rt::Status SVNetWorkError::networkErrorWithMessage(const rt::Json& message, const rt::Json& errCode) {
  // Only null falls back to the code: no message with code 105 gives domain "105", while an empty
  // string still counts as a message.
  std::string domain = message.is_null() ? rt::stringValue(errCode) : rt::stringValue(message);
  return rt::Status::Error(std::move(domain), rt::longLongValue(errCode), "");
}

std::optional<rt::Status> SVNetWorkError::networkErrorWithCode(const std::string& code) {
  if (code == "0" || code == "200") return std::nullopt;
  if (code == "102") return rt::Status::Error(NSStringExtension::_tr("该用户名已被使用"), 102, "");
  return rt::Status::Error(NSStringExtension::_tr("服务器连接超时!"), 180, "");
}
