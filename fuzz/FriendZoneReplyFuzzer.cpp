// libFuzzer entry over the friend zone's and the class circle's replies: see
// FriendZoneReplyCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FriendZoneReplyCheck.h"
#include "fuzz/ScratchHome.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  fuzz_scratch::makeHome("kelpa-friendzone-reply-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!friendzone_fuzz::readReply(bytes)) std::abort();
  return 0;
}
