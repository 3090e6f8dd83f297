#pragma once

// The failures of an HTTP request: a transport or local failure, never an HTTP
// status (any reply that arrives finishes the request, whatever its status).
// They are rt::Status values in the domain kHttpRequestErrorDomain whose code
// is the HttpErrorKind; callers tell a time-out from a cancellation by the code.

#include <string>

#include "platform/runtime/core/Status.h"

namespace net {

inline constexpr const char* kHttpRequestErrorDomain = "HTTPRequestErrorDomain";

enum class HttpErrorKind : long {
  None = 0,
  ConnectionFailure = 1,  // no connection, connection lost, nothing or a broken reply received
  TimedOut = 2,           // no byte moved for the request's time-out
  Cancelled = 4,          // cancel(), a queue's cancelAllOperations() or cancel-the-rest-on-failure
  BadURL = 5,             // the URL cannot be parsed or its scheme is not http(s)
  MissingFile = 6,        // a file field names a file that does not exist ("No file exists at %@")
  FileError = 8,          // the download file cannot be written or moved into place
  TooLarge = 12,          // the reply's body passes the request's limit (see HttpRequest)
};

rt::Status httpError(HttpErrorKind kind, std::string message);
// The kind of an error of this domain; None for an ok status or another domain.
HttpErrorKind httpErrorKind(const rt::Status& status);

}  // namespace net
