#pragma once

// SVRequestHandle: the request handle of the main app. A request type (a
// signed 32-bit number) names one API call together with its handle class;
// the handle turns the type into a URL on the API host and the caller's
// parameters into a request description, the dictionary
//   {"WURL": URL text without a query,
//    "WParams": the request's parameters (form fields of a POST, query of a GET),
//    "WGetParams": the OAuth fields, always put into the query}.
// With an IM access token the OAuth fields are the six of the session and the
// parameters are the caller's; without one there are no OAuth fields and the
// parameters are the stored request parameters of the session store with the
// caller's on top.
//
// A handle class is used only through its class operations and is never
// instantiated by its users: it is reached through its class object, a
// stateless shared instance (handleClass() here, classOf<T>() for a
// subclass). Feature areas subclass it with their own type tables; a subclass
// that replaces only requestURLWithType keeps this parameter builder. Types
// overlap between handle classes, so a type means something only together
// with its class.
//
// Stateless and thread-safe; the session's token is read when a description
// is built. Failures are values: no URL gives no description.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "request/core/SVClassObject.h"

namespace net {
class FormDataRequest;
}

class SVRequestHandle;
using SVRequestHandleClass = std::shared_ptr<const SVRequestHandle>;

class SVRequestHandle {
 public:
  static constexpr const char* kURLKey = "WURL";
  static constexpr const char* kParamsKey = "WParams";
  static constexpr const char* kGetParamsKey = "WGetParams";

  virtual ~SVRequestHandle() = default;

  // The class object of SVRequestHandle.
  static const SVRequestHandleClass& handleClass();
  // The class object of a subclass.
  template <typename T>
  static const SVRequestHandleClass& classOf() {
    return svClassObject<SVRequestHandle, T>();
  }

  // The API base URL ("http://<API host>:8087", no slash at the end) followed
  // by the type's path; the base alone for a type the table does not hold.
  virtual std::optional<std::string> requestURLWithType(std::int32_t type) const;
  // The request description for the URL and the caller's parameters (null or
  // an object); nothing when there is no URL.
  virtual std::optional<rt::Json> paramsWithURL(const std::optional<std::string>& url, const rt::Json& params) const;

  // Asks the handle class (SVRequestHandle's when null) for the type's URL,
  // then for the description of that URL and the caller's parameters.
  static std::optional<rt::Json> paramsWithType(std::int32_t type, const rt::Json& otherParams,
                                                const SVRequestHandleClass& haClass);
  // The request's text form fields as "key=value" in the order they were
  // added, joined with "&": a diagnostic text, never sent.
  // No caller: kept because it gives a request's form fields as text for diagnostics.
  static std::string requestJoinToString(const net::FormDataRequest& request);

  // The path of a type of this class's table, or nothing.
  static std::optional<std::string> pathForType(std::int32_t type);
};
