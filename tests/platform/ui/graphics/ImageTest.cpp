#include "platform/ui/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/ImageResources.h"
#include "tests/platform/ui/graphics/PixelColors.h"
#include "tests/support/TestHome.h"

namespace ui {
namespace {

using pixels::kBlue;
using pixels::kGreen;
using pixels::kRed;

// Pixels given row by row as 'r', 'g', 'b' or '.' (transparent), at scale 1.
std::shared_ptr<Image> imageFrom(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  std::vector<std::uint32_t> px;
  for (const auto& row : rows) {
    for (char c : row) {
      px.push_back(c == 'r' ? 0xffff0000u : c == 'g' ? 0xff00ff00u : c == 'b' ? 0xff0000ffu : 0u);
    }
  }
  return Image::fromArgb32(w, h, px);
}

// Points a test's bundle at a folder of its own.
class BundleFolder {
 public:
  BundleFolder() : dir_(testing_support::currentTestHome() / "bundle") {
    std::filesystem::create_directories(dir_);
    const char* old = std::getenv("KELPA_RESOURCES");
    old_ = old ? old : "";
    setenv("KELPA_RESOURCES", dir_.c_str(), 1);
    rt::Singletons::resetAll();
  }
  ~BundleFolder() {
    setenv("KELPA_RESOURCES", old_.c_str(), 1);
    rt::Singletons::resetAll();
  }
  void add(const std::string& name, const Image& image) {
    ASSERT_TRUE(image.writePng((dir_ / name).string()).ok());
  }

 private:
  std::filesystem::path dir_;
  std::string old_;
};

TEST(ImageTest, NamedPrefersTheDoubleScaleFileAndCaches) {
  BundleFolder bundle;
  bundle.add("icon.png", *imageFrom({"rr"}));
  bundle.add("icon@2x.png", *imageFrom({"bbbb", "bbbb"}));
  bundle.add("only1x.png", *imageFrom({"gg"}));

  struct Case {
    const char* name;
    double scale;
    Size size;
    Rgba pixel;
  };
  const Case cases[] = {
      {"icon", 2, {2, 1}, kBlue},
      {"icon.png", 2, {2, 1}, kBlue},
      {"only1x", 1, {2, 1}, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Image::named(c.name);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isPlaceholder());
    EXPECT_EQ(image->scale(), c.scale);
    EXPECT_EQ(image->size(), c.size);
    EXPECT_EQ(image->pixelAt(0, 0), c.pixel);
    EXPECT_EQ(image->name(), c.name);
  }
  EXPECT_EQ(Image::named("icon"), Image::named("icon"));  // one decoded image per name
}

TEST(ImageTest, MissingNameGivesAPlaceholderOfTheStatedSize) {
  BundleFolder bundle;
  std::mutex linesMutex;
  std::vector<std::string> lines;  // guarded by linesMutex
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) {
    std::lock_guard lock(linesMutex);
    lines.push_back(line);
  });
  for (const char* name : {"no_such_picture", "no_such.png", "", "no_such_picture", "no_such.png"}) {
    SCOPED_TRACE(name);
    auto image = Image::named(name);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPlaceholder());
    EXPECT_EQ(image->placeholderName(), name);
    EXPECT_EQ(image->size(), Image::kPlaceholderSize);
  }
  // Undecodable bytes under an image name are a placeholder too.
  std::FILE* f =
      std::fopen((testing_support::currentTestHome() / "bundle" / "broken.png").c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("not a png", f);
  std::fclose(f);
  EXPECT_TRUE(Image::named("broken")->isPlaceholder());

  // Each missing name is logged once, however often it is asked for.
  rt::Log::flush();
  rt::Log::setObserver({});
  auto logged = [&](const std::string& quoted) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(quoted) != std::string::npos; });
  };
  EXPECT_EQ(logged("\"no_such_picture\" is not among the resources"), 1);
  EXPECT_EQ(logged("\"no_such.png\""), 1);
  EXPECT_EQ(logged("\"broken\""), 1);
}

// A decode started off the main thread answers on the main queue, with the
// image a named ask meanwhile gets; a decoded name answers at once, a missing
// one with nothing.
TEST(ImageTest, NamedInBackgroundAnswersOnTheMainQueueWithTheNamedImage) {
  BundleFolder bundle;
  bundle.add("cover.png", *imageFrom({"bb"}));
  auto& resources = ImageResources::shared();
  auto answer = [&](const std::string& name, bool& answered) {
    auto got = std::make_shared<std::shared_ptr<Image>>();
    resources.imageNamedInBackground(name, [got, &answered](std::shared_ptr<Image> image) {
      *got = std::move(image);
      answered = true;
    });
    return got;
  };
  auto wait = [](const bool& answered) {
    return rt::RunLoop::main().runUntil([&] { return answered; }, std::chrono::seconds(5));
  };

  bool coverAnswered = false;
  auto cover = answer("cover", coverAnswered);
  EXPECT_FALSE(coverAnswered) << "an image not yet decoded answers on the main queue";
  const auto named = Image::named("cover");
  ASSERT_TRUE(wait(coverAnswered));
  EXPECT_EQ(*cover, named);
  EXPECT_EQ(named->pixelAt(0, 0), kBlue);

  bool againAnswered = false;
  auto again = answer("cover", againAnswered);
  EXPECT_TRUE(againAnswered) << "a decoded image answers at once";
  EXPECT_EQ(*again, named);

  bool missingAnswered = false;
  auto missing = answer("no_such_cover", missingAnswered);
  ASSERT_TRUE(wait(missingAnswered));
  EXPECT_FALSE(*missing);
}

// A reset of the main loop drops the answers queued on it (as between tests):
// a decode whose answer was dropped unrun is no longer in the background.
TEST(ImageTest, ADecodeWhoseAnswerIsDroppedLeavesTheBackground) {
  BundleFolder bundle;
  bundle.add("cover.png", *imageFrom({"bb"}));
  auto& resources = ImageResources::shared();
  auto answered = std::make_shared<bool>(false);
  resources.imageNamedInBackground("cover", [answered](std::shared_ptr<Image>) { *answered = true; });
  EXPECT_EQ(resources.backgroundCount(), 1u);
  // The main queue never runs here: a reset after the answer was posted drops it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ImageResources::shared().backgroundCount() != 0 && std::chrono::steady_clock::now() < deadline) {
    rt::RunLoop::main();
    rt::Singletons::resetAll();
    std::this_thread::yield();
  }
  EXPECT_EQ(ImageResources::shared().backgroundCount(), 0u);
  EXPECT_FALSE(*answered);
}

TEST(ImageTest, ScaleCropFitAndFill) {
  // 4 x 2: left half red, right half blue.
  auto image = imageFrom({"rrbb", "rrbb"});

  auto scaled = image->scaledToSize({8, 4});
  EXPECT_EQ(scaled->size(), (Size{8, 4}));
  EXPECT_EQ(scaled->pixelAt(0, 0), kRed);
  EXPECT_EQ(scaled->pixelAt(7, 3), kBlue);

  auto cropped = image->croppedToRect(RectMake(1, 0, 2, 1));
  EXPECT_EQ(cropped->size(), (Size{2, 1}));
  EXPECT_EQ(cropped->pixelAt(0, 0), kRed);
  EXPECT_EQ(cropped->pixelAt(1, 0), kBlue);
  EXPECT_EQ(image->croppedToRect(RectMake(3, 1, 10, 10))->size(), (Size{1, 1}));  // clipped
  EXPECT_EQ(image->croppedToRect(RectMake(10, 10, 2, 2))->size(), (Size{0, 0}));

  // Crop rects are in points: at scale 2 one point is two pixels.
  auto doubled = image->withScale(2);
  EXPECT_EQ(doubled->size(), (Size{2, 1}));
  EXPECT_EQ(doubled->croppedToRect(RectMake(1, 0, 1, 1))->pixelWidth(), 2);
  EXPECT_EQ(doubled->croppedToRect(RectMake(1, 0, 1, 1))->pixelAt(0, 0), kBlue);

  EXPECT_EQ(image->aspectFitToSize({2, 2})->size(), (Size{2, 1}));
  auto filled = image->aspectFillToSize({2, 2});
  EXPECT_EQ(filled->size(), (Size{2, 2}));
  EXPECT_EQ(filled->pixelAt(0, 1), kRed);  // the middle two columns
  EXPECT_EQ(filled->pixelAt(1, 1), kBlue);
}

// Opaque pixels by a function of their position.
template <typename Shade>
std::shared_ptr<Image> imageOf(int w, int h, double scale, Shade shade) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.push_back(0xff000000u | shade(x, y));
  }
  return Image::fromArgb32(w, h, px)->withScale(scale);
}

std::uint32_t grey(int level) { return static_cast<std::uint32_t>(level) * 0x010101u; }

// The largest difference of any channel of any pixel; the images are the same size.
int largestDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      const Rgba p = a.pixelAt(x, y), q = b.pixelAt(x, y);
      for (auto [u, v] : {std::pair{p.r, q.r}, {p.g, q.g}, {p.b, q.b}, {p.a, q.a}}) {
        largest = std::max(largest, std::abs(int(u) - int(v)));
      }
    }
  }
  return largest;
}

TEST(ImageTest, MediumQualityReducesByBlockMeansAndLooksLikeTheFullFilter) {
  // Single-pixel black and white squares: only a filter that averages what a
  // target pixel covers gives grey; sampling bilinearly alone keeps the squares.
  // A third of the size puts every bilinear sample on one square's centre.
  auto checks = imageOf(63, 48, 1, [](int x, int y) { return (x + y) % 2 ? grey(255) : grey(0); });
  for (auto quality : {InterpolationQuality::Default, InterpolationQuality::Medium}) {
    auto small = checks->scaledToSize({21, 16}, quality);
    ASSERT_EQ(small->pixelWidth(), 21);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 21; ++x) ASSERT_NEAR(small->pixelAt(x, y).r, 128, 30) << x << "," << y;
    }
  }

  // Smooth pictures, even and odd sizes, reduced by large and small factors:
  // the two qualities agree to a few levels.
  struct Case {
    int w, h;
    double scale;
    Size target;
    bool fill;
  };
  const Case cases[] = {
      {640, 480, 2, {70, 70}, true},    // a grid thumbnail of a full-screen photo
      {640, 480, 2, {133, 100}, false}, // a single picture's thumbnail
      {641, 481, 1, {37, 29}, false},   // odd sizes
      {300, 200, 1, {200, 150}, true},  // less than halving: no halving step
      {90, 900, 1, {10, 10}, true},     // one axis halved more often than the other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.target.width << "x" << c.target.height);
    auto image = imageOf(c.w, c.h, c.scale, [&](int x, int y) {
      return static_cast<std::uint32_t>(x * 255 / (c.w - 1)) << 16 | static_cast<std::uint32_t>(y * 255 / (c.h - 1)) << 8 |
             static_cast<std::uint32_t>((x + y) * 255 / (c.w + c.h - 2));
    });
    auto full = c.fill ? image->aspectFillToSize(c.target) : image->scaledToSize(c.target);
    auto medium = c.fill ? image->aspectFillToSize(c.target, InterpolationQuality::Medium)
                         : image->scaledToSize(c.target, InterpolationQuality::Medium);
    ASSERT_EQ(medium->pixelWidth(), full->pixelWidth());
    ASSERT_EQ(medium->pixelHeight(), full->pixelHeight());
    EXPECT_LE(largestDifference(*medium, *full), 6);
  }

  // The reduction counts the context's own transform: drawn at a quarter of
  // its points' size, the squares still come out grey.
  GraphicsContext ctx({7, 7}, 1);
  ctx.setInterpolationQuality(InterpolationQuality::Medium);
  ctx.save();
  ctx.scaleBy(1.0 / 3, 1.0 / 3);
  ctx.drawImage(*checks, RectMake(0, 0, 63, 48));
  ctx.restore();
  EXPECT_NEAR(ctx.pixelAt(3, 3).r, 128, 30);
}

TEST(ImageTest, GreyscaleAndOrientation) {
  auto image = imageFrom({"rb"});
  auto grey = image->grayscale();
  EXPECT_EQ(grey->pixelAt(0, 0), (Rgba{76, 76, 76, 255}));
  EXPECT_EQ(grey->pixelAt(1, 0), (Rgba{29, 29, 29, 255}));

  struct Case {
    ImageOrientation orientation;
    Size size;
    std::vector<std::pair<Point, Rgba>> pixels;
  };
  const Case cases[] = {
      {ImageOrientation::Up, {2, 1}, {{{0, 0}, kRed}, {{1, 0}, kBlue}}},
      {ImageOrientation::Down, {2, 1}, {{{0, 0}, kBlue}, {{1, 0}, kRed}}},
      {ImageOrientation::Right, {1, 2}, {{{0, 0}, kRed}, {{0, 1}, kBlue}}},  // clockwise
      {ImageOrientation::Left, {1, 2}, {{{0, 0}, kBlue}, {{0, 1}, kRed}}},
      {ImageOrientation::UpMirrored, {2, 1}, {{{0, 0}, kBlue}, {{1, 0}, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    auto turned = image->rotated(c.orientation);
    EXPECT_EQ(turned->size(), c.size);
    for (const auto& [at, colour] : c.pixels) {
      EXPECT_EQ(turned->pixelAt(static_cast<int>(at.x), static_cast<int>(at.y)), colour);
    }
  }
}

TEST(ImageTest, ResizableImageDrawsNinePatch) {
  // Red corners, green edges, blue middle; one-pixel caps all round.
  auto image = imageFrom({"rgr", "gbg", "rgr"});
  auto stretchable = image->stretchableImage(1, 1);
  EXPECT_TRUE(stretchable->isResizable());
  EXPECT_EQ(stretchable->capInsets(), (EdgeInsets{1, 1, 1, 1}));
  EXPECT_EQ(image->resizableImage({1, 1, 1, 1})->capInsets(), stretchable->capInsets());

  GraphicsContext ctx({10, 6});
  ctx.drawImage(*stretchable, RectMake(0, 0, 10, 6));
  struct Case {
    int x, y;
    Rgba colour;
  };
  const Case cases[] = {
      {0, 0, kRed},   {9, 0, kRed},   {0, 5, kRed},   {9, 5, kRed},    // corners stay one pixel
      {5, 0, kGreen}, {5, 5, kGreen}, {0, 3, kGreen}, {9, 3, kGreen},  // edges stretch one way
      {1, 1, kBlue},  {5, 3, kBlue},  {8, 4, kBlue},                   // the middle both ways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ctx.pixelAt(c.x, c.y), c.colour);
  }

  // The same image without caps is simply scaled: no one-pixel corners.
  GraphicsContext plain({10, 6});
  plain.drawImage(*image, RectMake(0, 0, 10, 6));
  EXPECT_NE(plain.pixelAt(1, 1), kBlue);
}

TEST(ImageTest, AnimatedImageSharesTheDurationOutAndShowsTheFirstFrame) {
  auto animated = Image::animatedImage({imageFrom({"r"}), imageFrom({"g"}), nullptr}, 1.0);
  EXPECT_EQ(animated->images().size(), 2u);
  EXPECT_EQ(animated->frameDelays(), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(animated->pixelAt(0, 0), kRed);
  EXPECT_TRUE(imageFrom({"r"})->images().empty());
}

}  // namespace
}  // namespace ui
