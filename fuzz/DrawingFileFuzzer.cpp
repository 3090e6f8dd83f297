// libFuzzer entry over the drawing board's track packages (zip) and track
// files: see DrawingFileCheck.h for the property checked.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/DrawingFileCheck.h"
#include "fuzz/ScratchHome.h"
#include "platform/runtime/log/Log.h"

namespace {
std::filesystem::path gScratch;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Log::setLevel(rt::Log::Level::Off);
  gScratch = fuzz_scratch::makeFolder("kelpa-drawing-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!drawing_fuzz::readDrawingFile(bytes, gScratch)) std::abort();
  return 0;
}
