// libFuzzer entry over the public-account service's XML replies: see
// PublicAccountXmlCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/PublicAccountXmlCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!publicxml_fuzz::readReply(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
