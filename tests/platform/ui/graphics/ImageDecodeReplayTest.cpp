#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/ImageDecodeCheck.h"
#include "tests/platform/ui/graphics/HeapPeak.h"

namespace {

// What a decode may hold beyond the pixels' budget: the decoders' own state
// and the error's text.
constexpr long long kDecoderOverhead = 1 << 20;

// Every kept input of the image fuzzer (its seeds, what it found, and the
// small files that once took hundreds of megabytes and seconds to decode)
// still holds its property in the ordinary build, within the decoder's byte
// budget.
TEST(ImageDecodeReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("image");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("image");
  for (const auto& [name, bytes] : inputs) {
    EXPECT_TRUE(image_fuzz::decodeImage(bytes)) << name;
    const auto peak = heap_peak::measure([&] { (void)ui::ImageCodec::decode(bytes); });
    if (peak) EXPECT_LE(*peak, ui::ImageCodec::kMaxDecodedBytes + kDecoderOverhead) << name;
  }
}

}  // namespace
