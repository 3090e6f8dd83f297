// libFuzzer entry over an authenticated stream taking arbitrary frames: see
// SessionRoadCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "fuzz/SessionRoadCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto& road = *new session_fuzz::SessionRoad;  // lives as long as the fuzzer
  if (!session_fuzz::feedAuthenticatedStream(road, std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::abort();
  }
  return 0;
}
