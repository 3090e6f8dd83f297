#include "common/navigation/AlbumPickerInputs.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/AssetsLibrary.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

std::shared_ptr<ui::Image> albumPicture(const std::filesystem::path& file) {
  auto image = ui::Image::imageWithContentsOfFile(file.string());
  return image.ok() ? *image : nullptr;
}

}  // namespace

std::shared_ptr<ui::Image> AlbumAsset::thumbnail() const {
  auto image = albumPicture(file);
  return image ? image->aspectFillToSize({kThumbnailSide, kThumbnailSide}) : nullptr;
}

std::shared_ptr<ui::Image> AlbumAsset::fullScreenImage() const {
  auto image = albumPicture(file);
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return image;
  // The screen's pixels, not its points: a full-screen picture is as sharp
  // as the screen shows it.
  const ui::Screen& screen = ui::Screen::mainScreen();
  const double scale = screen.scale();
  const ui::Size box{screen.bounds().size.width * scale, screen.bounds().size.height * scale};
  const double width = image->pixelWidth();
  const double height = image->pixelHeight();
  const double fit = std::min({1.0, box.width / width, box.height / height});
  if (fit < 1) {
    // Given in the picture's own points, so its pixels come out fitted to the box.
    const double own = image->scale();
    image = image->scaledToSize({std::round(width * fit) / own, std::round(height * fit) / own});
  }
  return image->scale() == scale ? image : image->withScale(scale);
}

std::vector<AlbumAsset> AlbumAsset::allAssets() {
  std::vector<AlbumAsset> out;
  for (const auto& group : camera::AssetsLibrary::groups(camera::GroupSavedPhotos))
    for (const auto& item : group.items()) out.push_back({item.file, item.isVideo, item.duration});
  return out;
}
