/*
 * Appends the tail to the shared text and hashes both together.
 */
#include "apps/appcentre/AppSystemSigning.h"

#include "platform/runtime/crypto/Digest.h"

namespace appsystem {

std::string auth(std::string_view tail) {
  std::string text(kSigningText);
  text.append(tail);
  return rt::md5Hex(text);
}

}  // namespace appsystem
