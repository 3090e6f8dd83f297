#pragma once

// WireIdentifier: ids that arrive from the servers (message ids above all),
// checked where they enter, before anything keeps them: not empty, at most
// kMaxBytes, well-formed UTF-8, no control character (C0, DEL, C1). An id that
// fails is kept under a stand-in made from its bytes, the same for the same
// bytes, so a message offered twice is still kept once; the id as it came is
// used only to answer the server (acknowledgements), never stored.
//
// Static and pure; thread-safe.

#include <cstddef>
#include <string>
#include <string_view>

class WireIdentifier {
 public:
  static constexpr size_t kMaxBytes = 128;
  static constexpr std::string_view kStandInPrefix = "unsafe-";

  static bool isSafe(std::string_view id);
  // The id itself when safe; otherwise kStandInPrefix and the MD5 of its bytes
  // in lower-case hexadecimal (logged once per call).
  static std::string keptId(std::string_view id);
};
