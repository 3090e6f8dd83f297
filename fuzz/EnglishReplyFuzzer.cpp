// libFuzzer entry over the English module's replies: see EnglishReplyCheck.h
// for the property checked.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fuzz/EnglishReplyCheck.h"
#include "fuzz/ScratchHome.h"
#include "platform/runtime/log/Log.h"

namespace {

std::filesystem::path gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  gFolder = fuzz_scratch::makeHome("kelpa-english-reply-fuzz") / "exam";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!english_fuzz::readReply(bytes, gFolder)) std::abort();
  return 0;
}
