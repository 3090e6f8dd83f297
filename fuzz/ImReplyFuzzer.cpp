// libFuzzer entry over the protobuf replies of the login service, the entry
// host and the file service: see ImReplyCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "fuzz/ImReplyCheck.h"
#include "fuzz/ScratchHome.h"
#include "platform/runtime/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  // Debug builds of the generated code log every string field that is not UTF-8.
  google::protobuf::SetLogHandler(nullptr);
  fuzz_scratch::makeHome("kelpa-im-reply-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!im_reply_fuzz::readReply(bytes)) std::abort();
  return 0;
}
