#include "common/navigation/AlbumPickerInputs.h"

#include <algorithm>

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
  if (!image) return nullptr;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const ui::Size own = image->size();
  if (own.width <= screen.width && own.height <= screen.height) return image;
  const double scale = std::min(screen.width / own.width, screen.height / own.height);
  return image->scaledToSize({own.width * scale, own.height * scale});
}

std::vector<AlbumAsset> AlbumAsset::allAssets() {
  std::vector<AlbumAsset> out;
  for (const auto& group : camera::AssetsLibrary::groups(camera::GroupSavedPhotos))
    for (const auto& item : group.items()) out.push_back({item.file, item.isVideo, item.duration});
  return out;
}
