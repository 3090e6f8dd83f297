// libFuzzer entry over the update document's XML: see UpdateXmlCheck.h for the property
// checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/UpdateXmlCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!update_fuzz::readUpdateDocument(bytes)) std::abort();
  return 0;
}
