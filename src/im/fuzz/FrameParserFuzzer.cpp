// libFuzzer entry over the IM frame parser: see FrameStreamCheck.h for the
// property checked. Inputs that broke it are kept in regressions/ and replayed
// by the IM tests.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "im/fuzz/FrameStreamCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!frame_fuzz::feedFrameStream(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
