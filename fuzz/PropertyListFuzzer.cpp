// libFuzzer entry over the property-list reader: see PropertyListCheck.h for
// the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/PropertyListCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!plist_fuzz::readPropertyList(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
