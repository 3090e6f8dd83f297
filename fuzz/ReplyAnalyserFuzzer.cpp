// libFuzzer entry over the request layer's reply analysis: see
// ReplyAnalyserCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/ReplyAnalyserCheck.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!reply_fuzz::analyseReply(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
