/*
 * Saves and picks pictures through the shared photo library, checking the results against real
 * files under the home's album directory. Each request hands over a callback, and draining the
 * main run loop delivers the answer before the checks read it. The first case fills the album
 * before saving, so numbering and picking can be checked together; the second switches the album
 * off and checks both kinds of request.
 */
#include "platform/camera/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/graphics/Image.h"

namespace {

std::filesystem::path album() { return rt::Home::shared().root() / "Media" / "DCIM"; }

// The outcome starts as an error, so a save that gets no answer counts as failed. The drain must
// come before the return, because the callback writes to a local.
rt::Status save(const std::shared_ptr<ui::Image>& image) {
  rt::Status outcome = rt::Status::Error("test", 1, "no answer");
  camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(image, [&](const rt::Status& s) { outcome = s; });
  rt::RunLoop::main().drain();
  return outcome;
}

// Pictures an earlier run kept stay: a new save takes the next free number.
TEST(PhotoLibraryTest, SavingNeverOverwritesPicturesKeptFromEarlierRuns) {
  std::filesystem::create_directories(album());
  auto kept = ui::Image::imageWithColor(ui::Color::rgb255(10, 200, 30), {8, 8});
  ASSERT_TRUE(kept->writePng((album() / "IMG_0001.png").string()).ok());
  // The gap between 1 and 7 shows that numbering goes on from the highest number: the next saves
  // become 8 and 9, not 2 and 3.
  ASSERT_TRUE(kept->writePng((album() / "IMG_0007.png").string()).ok());
  std::ofstream(album() / "notes.txt") << "not a picture";
  const auto keptSize = std::filesystem::file_size(album() / "IMG_0007.png");

  auto fresh = ui::Image::imageWithColor(ui::Color::rgb255(200, 10, 30), {16, 16});
  ASSERT_TRUE(save(fresh).ok());
  ASSERT_TRUE(save(fresh).ok());

  EXPECT_EQ(camera::PhotoLibrary::shared().savedPhotos(),
            (std::vector<std::filesystem::path>{album() / "IMG_0008.png", album() / "IMG_0009.png"}));
  EXPECT_EQ(std::filesystem::file_size(album() / "IMG_0007.png"), keptSize);

  // Picking takes the newest picture: the last one saved.
  std::shared_ptr<ui::Image> picked;
  camera::PhotoLibrary::shared().pickImage([&](const std::shared_ptr<ui::Image>& image) { picked = image; });
  rt::RunLoop::main().drain();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->size().width, 16);
}

TEST(PhotoLibraryTest, AnUnavailableAlbumRefusesToSaveAndCancelsThePicker) {
  camera::PhotoLibrary::shared().setAvailable(false);
  EXPECT_FALSE(save(ui::Image::imageWithColor(ui::Color::rgb255(1, 2, 3), {4, 4})).ok());
  bool answered = false;
  // Starts with a picture so that a null afterwards must have come from the picker's answer.
  std::shared_ptr<ui::Image> picked = ui::Image::imageWithColor(ui::Color::rgb255(1, 2, 3), {4, 4});
  camera::PhotoLibrary::shared().pickImage([&](const std::shared_ptr<ui::Image>& image) {
    answered = true;
    picked = image;
  });
  rt::RunLoop::main().drain();
  EXPECT_TRUE(answered);
  EXPECT_EQ(picked, nullptr);
  EXPECT_TRUE(camera::PhotoLibrary::shared().savedPhotos().empty());
}

}  // namespace
