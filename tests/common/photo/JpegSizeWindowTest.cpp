#include "common/photo/JpegSizeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ImageCodec.h"

namespace {

constexpr int64_t kMiB = 1024 * 1024;

// An encoder whose output size is a function of the quality; it records the
// qualities asked for.
struct SizedEncoder {
  std::function<int64_t(double)> bytesAt;
  std::vector<double> asked;
  JpegSizeWindow::Encoder encoder() {
    return [this](const ui::Image&, double quality) {
      asked.push_back(quality);
      return std::string(static_cast<std::size_t>(bytesAt(quality)), 'j');
    };
  }
};

TEST(JpegSizeWindowTest, TheWindowEdgesAreInside) {
  EXPECT_EQ(JpegSizeWindow::CompareMaxSize(21278720), 0);
  EXPECT_EQ(JpegSizeWindow::CompareMaxSize(21278721), 1);
  EXPECT_EQ(JpegSizeWindow::CompareMaxSize(20664320), 0);
  EXPECT_EQ(JpegSizeWindow::CompareMaxSize(20664319), -1);
}

TEST(JpegSizeWindowTest, TheQualityIsChosenWithABoundedNumberOfEncodings) {
  auto image = ui::Image::imageWithColor(ui::Color::red(), {4, 4});
  struct Case {
    const char* name;
    std::function<int64_t(double)> bytesAt;
    int64_t expected;           // bytes of the JPEG used
    std::size_t encodings;      // at most
  };
  const Case cases[] = {
      {"small at the top quality", [](double) { return 5 * kMiB; }, 5 * kMiB, 1},
      {"the window's top edge at the top quality", [](double) { return int64_t{21278720}; }, 21278720, 1},
      {"one byte over at the top: the lowest, then the search",
       [](double q) { return q == 1.0 ? int64_t{21278721} : int64_t{21000000}; }, 21000000, 3},
      {"too big even at the lowest", [](double q) { return static_cast<int64_t>(30 * kMiB + q * kMiB); },
       30 * kMiB, 2},
      // 40 MiB at 1.0 down to 0 at 0.0: the window is found by halving.
      {"found by halving", [](double q) { return static_cast<int64_t>(q * 40 * kMiB); }, -1,
       2 + JpegSizeWindow::kMaxSteps},
      // A jump over the window: no quality lands inside it, so the search
      // stops at its bound with the best JPEG below the window.
      {"never inside", [](double q) { return q > 0.5 ? 25 * kMiB : 15 * kMiB; }, 15 * kMiB,
       2 + JpegSizeWindow::kMaxSteps},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SizedEncoder sized{c.bytesAt, {}};
    const std::string data = JpegSizeWindow::getImageData(*image, 1.0, 0.0, sized.encoder());
    EXPECT_LE(sized.asked.size(), c.encodings);
    if (c.expected >= 0)
      EXPECT_EQ(static_cast<int64_t>(data.size()), c.expected);
    else
      EXPECT_EQ(JpegSizeWindow::CompareMaxSize(static_cast<int64_t>(data.size())), 0) << data.size();
  }
}

TEST(JpegSizeWindowTest, AnOrdinaryPhotoIsItsTopQualityJpeg) {
  auto image = ui::Image::imageWithColor(ui::Color::blue(), {64, 48});
  const std::string data = JpegSizeWindow::getImageData(*image, 1.0, 0.0);
  EXPECT_EQ(data, ui::ImageCodec::encodeJpeg(*image, 1.0).value());
}

}  // namespace
