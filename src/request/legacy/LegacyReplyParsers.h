#pragma once

// The reply parsers of the legacy analyser, by path: each turns a reply's
// "data" (and "msg") into the result the delegate receives on "ret" 0, and
// says what a failure carries. Records are dictionaries with "__className"
// and the record's field names; a value read "as text" is its text form, the
// others are kept as they come; an absent key leaves its field out.
// Stateless, thread-safe.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class LegacyReplyParsers {
 public:
  struct Handling {
    // The success result from the reply dictionary and its text.
    rt::Json (*success)(const rt::Json& reply, const std::string& replyText);
    // On failure: whether the result is the reply text (else null), and
    // whether the error is the reply's "msg" (else nothing).
    bool failureCarriesReplyText;
    bool failureCarriesMessage;
  };

  // The handling of a path; nothing for a path the analyser does not know.
  static std::optional<Handling> handlingForPath(const std::string& path);
};
