#include "foundation/helpers/MyMD5.h"

#include "platform/runtime/crypto/Digest.h"

std::string MyMD5::md5(std::string_view text) {
  // The digest is taken over a C string, so a zero byte ends the text.
  if (auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  return rt::md5Hex(text);
}
