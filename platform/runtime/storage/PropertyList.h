#pragma once

// Property lists (the platform's XML and binary "plist" documents) read and
// written through libplist, as rt::Json values:
//
//   plist      Json
//   dict       object, key order kept
//   array      array
//   string     string
//   integer    integer (64 bits; negative values signed, values above the
//              signed range unsigned)
//   real       floating-point number
//   true/false bool
//   data       binary (nlohmann's byte-vector type)
//   date       the object {"$date": seconds since 1970-01-01 UTC}; the XML form
//              keeps whole seconds, the binary form fractions as well
//
// Null and anything else without a plist form is refused with an error, as is a
// text holding a NUL character. Documents nest at most 512 levels, read or
// written; a written document's XML (its indentation included, one tab per
// level on each line) is at most kMaxXmlBytes, measured before libplist
// writes: a reply wrapped deep and copied many times would otherwise take
// minutes to write. Static, stateless, thread-safe; failures are values
// (domain "rt.PropertyList"), nothing throws.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace rt {

class PropertyList {
 public:
  static constexpr const char* kDomain = "rt.PropertyList";
  enum Code : long { kMalformed = 1, kNoPlistForm = 2, kTooDeep = 3, kTooLarge = 4 };
  static constexpr std::size_t kMaxXmlBytes = 2u * 1024 * 1024;

  // An XML property list.
  static Result<Json> fromXml(std::string_view xml);
  // An XML or a binary property list, told apart by the binary header.
  static Result<Json> fromData(std::string_view bytes);
  // The XML form (UTF-8, tab-indented, with the plist DOCTYPE).
  static Result<std::string> toXml(const Json& value);

  static Result<Json> readFile(const std::filesystem::path& path);
  // Writes the XML form atomically (see Files::writeAtomically).
  static Status writeFile(const std::filesystem::path& path, const Json& value,
                          std::optional<std::filesystem::perms> mode = std::nullopt);

  // Whether toXml accepts the value, and why not (kNoPlistForm, kTooDeep,
  // kTooLarge).
  static bool isPropertyList(const Json& value);
  static Status check(const Json& value);

  // The Json form of a date, and back (nothing when the value is no date).
  static Json date(double secondsSince1970);
  static std::optional<double> dateValue(const Json& value);
};

}  // namespace rt
