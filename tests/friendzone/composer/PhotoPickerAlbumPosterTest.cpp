// The album list's poster shows the whole newest picture inside its square:
// a picture framed by four coloured bands shows every band, whatever its
// shape.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "friendzone/screens/album/SVFZAssetGroupViewCell.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/ImageView.h"

namespace {

// Builds pictures with a coloured band on each side, stores them in albums of different shapes,
// binds an album cell to each group and draws its poster. The check has two parts: the geometry
// must keep the whole picture within the square, and the drawn pixels at the middle of each edge
// must have that edge's colour. A poster that cropped its picture would lose at least two bands.
constexpr std::uint32_t kLeft = 0xff0000ffu;    // blue
constexpr std::uint32_t kRight = 0xff00ff00u;   // green
constexpr std::uint32_t kTop = 0xffff0000u;     // red
constexpr std::uint32_t kBottom = 0xffffff00u;  // yellow
constexpr std::uint32_t kInside = 0xffffffffu;

// A picture whose outer tenth on each side is a band of its own colour.
std::shared_ptr<ui::Image> framedPicture(int width, int height) {
  // Widening before the multiplication keeps the product from being computed as an int; the index
  // below does the same.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t colour = kInside;
      // Left and right are tested first, so they win in the corners. At 640 by 480 the left band
      // is x 0 to 63, the right one starts at 576, the top one is y 0 to 47 and the bottom one
      // starts at 432.
      if (x < width / 10) colour = kLeft;
      else if (x >= width - width / 10) colour = kRight;
      else if (y < height / 10) colour = kTop;
      else if (y >= height - height / 10) colour = kBottom;
      pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  return ui::Image::fromArgb32(width, height, std::move(pixels));
}

// Red sits at bit 16, green at 8 and blue at 0; alpha is not compared. The tolerance of 0.1, about
// 25 steps of 255, allows for colours softened by scaling, while the band colours differ by a full
// 1.0 in at least one channel.
bool near(const ui::Color& shown, std::uint32_t argb) {
  auto channel = [argb](int shift) { return ((argb >> shift) & 0xff) / 255.0; };
  return std::abs(shown.r() - channel(16)) < 0.1 && std::abs(shown.g() - channel(8)) < 0.1 &&
         std::abs(shown.b() - channel(0)) < 0.1;
}

TEST(PhotoPickerAlbumPosterTest, ThePosterShowsTheWholePictureInsideItsSquare) {
  struct Case {
    const char* album;
    int width, height;
  };
  const std::vector<Case> cases = {{"Landscape", 640, 480}, {"Portrait", 480, 640}, {"Panorama", 1200, 300},
                                   {"Square", 300, 300}, {"Small", 40, 30}};
  const auto file = rt::Home::shared().root() / "tmp" / "poster.png";
  std::filesystem::create_directories(file.parent_path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.album);
    ASSERT_TRUE(framedPicture(c.width, c.height)->writePng(file.string()).ok());
    ASSERT_TRUE(camera::AssetsLibrary::addFile(c.album, file, "poster.png").ok());
  }
  for (const auto& group : camera::AssetsLibrary::groups(camera::GroupAlbum)) {
    SCOPED_TRACE(group.name);
    auto cell = ui::TableViewCell::make<SVFZAssetGroupViewCell>(ui::TableViewCellStyle::Default,
                                                                SVFZAssetGroupViewCell::kIdentifier);
    cell->bind(group, camera::AssetsFilter::AllPhotos);
    const auto& poster = cell->myimageView();
    ASSERT_TRUE(poster->image());
    const ui::Rect bounds = poster->bounds();
    // Works out where the image lands for the poster's own content mode. A 4:1 picture fitted into
    // a square of side 80 would cover 80 by 20, starting at y 30.
    const ui::Rect shown = ui::rectForContentMode(poster->contentMode(), poster->image()->size(), bounds);
    EXPECT_GE(shown.origin.x, 0);
    EXPECT_GE(shown.origin.y, 0);
    // The tiny margin absorbs floating-point rounding and nothing more.
    EXPECT_LE(shown.origin.x + shown.size.width, bounds.size.width + 1e-9);
    EXPECT_LE(shown.origin.y + shown.size.height, bounds.size.height + 1e-9);
    EXPECT_TRUE(std::abs(shown.size.width - bounds.size.width) < 1 || std::abs(shown.size.height - bounds.size.height) < 1)
        << "the poster fills the square on one side";

    auto drawn = ui::ScreenRenderer::render(*poster, 2);
    ASSERT_TRUE(drawn.ok());
    // One pixel of the drawing (at scale 2) at the point.
    auto at = [&](double x, double y) { return (*drawn)->croppedToRect({x, y, 0.5, 0.5})->averageColor(); };
    // Samples are taken halfway along each edge, well away from the corners, where the left and
    // right bands cover the other two.
    const double midX = shown.origin.x + shown.size.width / 2, midY = shown.origin.y + shown.size.height / 2;
    const double maxX = shown.origin.x + shown.size.width, maxY = shown.origin.y + shown.size.height;
    EXPECT_TRUE(near(at(shown.origin.x, midY), kLeft)) << "the left edge is shown";
    // The far edge itself lies just outside the picture. Half a point back is the last pixel
    // column at scale 2.
    EXPECT_TRUE(near(at(maxX - 0.5, midY), kRight)) << "the right edge is shown";
    EXPECT_TRUE(near(at(midX, shown.origin.y), kTop)) << "the top edge is shown";
    EXPECT_TRUE(near(at(midX, maxY - 0.5), kBottom)) << "the bottom edge is shown";
  }
}

}  // namespace
