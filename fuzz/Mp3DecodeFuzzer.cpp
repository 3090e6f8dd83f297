// libFuzzer entry over MP3 decoding: see Mp3DecodeCheck.h for the property
// checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/Mp3DecodeCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!mp3_fuzz::decodeMp3(bytes)) std::abort();
  return 0;
}
