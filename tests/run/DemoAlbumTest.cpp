/*
 * Fills the album under the home folder, decodes each picture from its file and takes one through
 * the picker, then deletes two and fills again to show that a partly emptied album is not topped
 * up.
 */
#include "tools/run/DemoAlbum.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"

namespace {

// A new demo phone's album offers real pictures to the picker; a kept
// phone's album is left as it is.
TEST(DemoAlbumTest, FillsOnlyAnEmptyAlbumWithPicturesThePickerDecodes) {
  const auto home = rt::Home::shared().root();
  const auto album = home / "Media" / "DCIM";
  ASSERT_TRUE(run::DemoAlbum::fillIfEmpty(home.string(), "王妈妈").ok());
  // The name holds a single digit after the zeros, 1 giving IMG_0001.png, so this pattern serves
  // at most nine pictures.
  for (int i = 1; i <= run::DemoAlbum::kPictures; ++i) {
    auto image = ui::Image::imageWithContentsOfFile((album / ("IMG_000" + std::to_string(i) + ".png")).string());
    ASSERT_TRUE(image.ok()) << i;
    EXPECT_EQ(image.value()->size().width, 640);
    EXPECT_EQ(image.value()->size().height, 480);
  }

  std::shared_ptr<ui::Image> picked;
  camera::PhotoLibrary::shared().pickImage([&](const std::shared_ptr<ui::Image>& image) { picked = image; });
  // Runs what the pick queued on the main loop before the result is read.
  rt::RunLoop::main().drain();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->size().width, 640);

  // IMG_0004.png stays behind, so the second fill meets an album that is not empty.
  std::filesystem::remove(album / "IMG_0001.png");
  std::filesystem::remove(album / "IMG_0002.png");
  ASSERT_TRUE(run::DemoAlbum::fillIfEmpty(home.string(), "王妈妈").ok());
  EXPECT_FALSE(std::filesystem::exists(album / "IMG_0001.png"));
  EXPECT_TRUE(std::filesystem::exists(album / "IMG_0004.png"));
}

}  // namespace
