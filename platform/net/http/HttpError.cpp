/*
 * Packs an error kind into a status code and unpacks it again.
 */
#include "platform/net/http/HttpError.h"

namespace net {

rt::Status httpError(HttpErrorKind kind, std::string message) {
  return rt::Status::Error(kHttpRequestErrorDomain, static_cast<long>(kind), std::move(message));
}

HttpErrorKind httpErrorKind(const rt::Status& status) {
  // The domain is compared first, since another domain may use the same code numbers.
  if (status.ok() || status.domain() != kHttpRequestErrorDomain) return HttpErrorKind::None;
  return static_cast<HttpErrorKind>(status.code());
}

}  // namespace net
