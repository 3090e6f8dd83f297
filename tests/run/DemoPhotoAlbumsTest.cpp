#include "tools/run/DemoPhotoAlbums.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera/AssetsLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The picker of a new demo phone lists a filled album and, where empty
// albums are shown, an empty one; a kept phone's albums stay as they are.
TEST(DemoPhotoAlbumsTest, ANewPhoneGetsAFilledAndAnEmptyAlbumOnce) {
  const auto home = rt::Home::shared().root();
  ASSERT_TRUE(run::DemoPhotoAlbums::fillIfMissing(home.string(), "王妈妈").ok());
  const auto albums = camera::AssetsLibrary::groups(camera::GroupAlbum);
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[0].name, run::DemoPhotoAlbums::kEmptyAlbum);
  EXPECT_EQ(albums[0].numberOfAssets(), 0);
  EXPECT_EQ(albums[1].name, run::DemoPhotoAlbums::kClassAlbum);
  const auto photos = albums[1].items(camera::AssetsFilter::AllPhotos);
  ASSERT_EQ(photos.size(), static_cast<std::size_t>(run::DemoPhotoAlbums::kClassPhotos));
  for (const auto& photo : photos) {
    auto image = ui::Image::imageWithContentsOfFile(photo.file.string());
    ASSERT_TRUE(image.ok()) << photo.file;
    EXPECT_EQ((*image)->size(), (ui::Size{640, 480}));
  }

  std::filesystem::remove(photos[0].file);
  ASSERT_TRUE(run::DemoPhotoAlbums::fillIfMissing(home.string(), "王妈妈").ok());
  EXPECT_FALSE(std::filesystem::exists(photos[0].file)) << "a kept phone's albums are left alone";
}

}  // namespace
