/*
 * Decides whether a server id may be kept as it came and, if not, replaces it by a prefix and a
 * digest of its bytes.
 */
#include "im/core/WireIdentifier.h"

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/text/Utf16.h"

bool WireIdentifier::isSafe(std::string_view id) {
  if (id.empty() || id.size() > kMaxBytes || !rt::isValidUtf8(id)) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    // Where char is signed, an uncast byte of 0x80 or more would be negative, count as below 0x20
    // and get any non-ASCII id refused.
    const auto byte = static_cast<unsigned char>(id[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in well-formed UTF-8.
    if (byte == 0xC2 && i + 1 < id.size() && static_cast<unsigned char>(id[i + 1]) <= 0x9F) return false;
  }
  return true;
}

std::string WireIdentifier::keptId(std::string_view id) {
  if (isSafe(id)) return std::string(id);
  std::string standIn = std::string(kStandInPrefix) + rt::md5Hex(id);
  rt::Log::warn("an id from the server ({} bytes) is not safe to keep: kept as {}", id.size(), standIn);
  return standIn;
}
