// libFuzzer entry over the location service's replies and the saved places'
// file: see LocationReplyCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/LocationReplyCheck.h"
#include "fuzz/ScratchHome.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  fuzz_scratch::makeHome("kelpa-location-reply-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!location_fuzz::readReply(bytes)) std::abort();
  return 0;
}
