// libFuzzer entry over the keyed archives of the client's classes: see
// KeyedArchiveCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chat/ChatRegistry.h"
#include "fuzz/KeyedArchiveCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  registerChatClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!archive_fuzz::readArchive(bytes)) std::abort();
  return 0;
}
