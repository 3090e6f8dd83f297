/*
 * Checks where the batch model puts pictures and thumbnails, how it names them and how it counts
 * finished uploads, using real files below the documents folder. Thumbnails are read back at the
 * screen's scale, because their sizes are set in points. Paths for received chat files depend on
 * the signed-in user as well, so that test signs a user in and out itself.
 */
#include "common/photo/SVDownImageModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// Drawn at the screen's scale, so the encoded picture has more pixels than points on a dense
// screen.
std::string pictureBytes(ui::Size points) {
  return ui::Image::imageWithColor(ui::Color::red(), points, ui::Screen::mainScreen().scale())->pngData().value();
}

// Gives null both when the file is missing and when its bytes are no picture.
std::shared_ptr<ui::Image> thumbOf(const std::string& name) {
  auto bytes = rt::Files::readAll(SVDownImageModel::getThumbUrl(name));
  if (!bytes.ok()) return nullptr;
  return ui::Image::imageWithData(bytes.value(), ui::Screen::mainScreen().scale()).valueOr(nullptr);
}

TEST(SVDownImageModelTest, PathsUnderTheMediaCache) {
  const std::string root = (rt::Home::shared().documents() / "mediaCache").string();
  EXPECT_EQ(SVDownImageModel::getRoot(), root);
  // The folder exists once its path has been asked for.
  EXPECT_TRUE(std::filesystem::is_directory(root));
  EXPECT_EQ(SVDownImageModel::getUrl("a.jpg"), root + "/a.jpg");
  // Without a name the result is the bare folder or a bare suffix, not an error.
  EXPECT_EQ(SVDownImageModel::getUrl(std::nullopt), root + "/");
  EXPECT_EQ(SVDownImageModel::getThumbUrl("a.jpg"), root + "/a.jpg.thumb");
  EXPECT_EQ(SVDownImageModel::getThumbUrl(std::nullopt), root + "/.thumb");
}

TEST(SVDownImageModelTest, SeveralPicturesGetUniqueNamesAndSquareThumbnails) {
  const std::string jpg = pictureBytes({300, 200});
  const std::string png = pictureBytes({50, 120});
  // All of the data is PNG; the stored name follows the extension passed in, not the content.
  auto batch = SVDownImageModel::ImageUploadWithData({jpg, png, pictureBytes({10, 10})}, {"jpg", "png"});
  ASSERT_EQ(batch->ipArray.size(), 2u);  // the third picture has no extension
  const std::regex name(R"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.(jpg|png))");
  EXPECT_TRUE(std::regex_match(batch->ipArray[0], name)) << batch->ipArray[0];
  EXPECT_TRUE(batch->ipArray[0].ends_with(".jpg"));
  EXPECT_TRUE(batch->ipArray[1].ends_with(".png"));
  // The first 36 characters are the UUID. They are compared alone since the extensions differ
  // anyway.
  EXPECT_NE(batch->ipArray[0].substr(0, 36), batch->ipArray[1].substr(0, 36));
  EXPECT_EQ(rt::Files::readAll(SVDownImageModel::getUrl(batch->ipArray[0])).value(), jpg);
  for (const auto& stored : batch->ipArray) {
    auto thumb = thumbOf(stored);
    ASSERT_NE(thumb, nullptr) << stored;
    EXPECT_EQ(thumb->size(), (ui::Size{70, 70}));
    // False marks a photo that has no address yet.
    EXPECT_EQ(batch->mapUrls[stored], false);
  }
  EXPECT_FALSE(batch->isComplete());

  batch->setNetUrl("", batch->ipArray[0]);
  EXPECT_EQ(batch->countComplete, 0);
  batch->setNetUrl("http://files/1", batch->ipArray[0]);
  batch->setNetUrl("http://files/2", batch->ipArray[1]);
  EXPECT_TRUE(batch->isComplete());
  EXPECT_EQ(batch->mapUrls[batch->ipArray[1]], "http://files/2");
}

TEST(SVDownImageModelTest, OnePictureGetsAThumbnailOneHundredPointsHigh) {
  auto batch = SVDownImageModel::ImageUploadWithData({pictureBytes({400, 300})}, {"jpg"});
  ASSERT_EQ(batch->ipArray.size(), 1u);
  auto thumb = thumbOf(batch->ipArray[0]);
  ASSERT_NE(thumb, nullptr);
  // The width is 400 * 100 / 300 = 133.3, and the tolerance allows for rounding to whole pixels.
  EXPECT_NEAR(thumb->size().width, 133.3, 0.6);
  EXPECT_EQ(thumb->size().height, 100);
}

TEST(SVDownImageModelTest, ChatFilePathsStayInTheUsersMediaCache) {
  store_test::signIn("7");
  const auto base = rt::Home::shared().documents() / "mediaCache" / "7";
  EXPECT_EQ(SVDownImageModel::getPath("10.0.0.1:8000|a/b/c.jpg"), (base / "a/b/c.jpg").string());
  EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b"));
  // These are an empty address, one without separators, a host without a port, a key that climbs
  // out of the folder and an absolute key.
  for (const char* bad : {"", "no-separators", "host|a/b/c", "10.0.0.1:8000|../../x/y.jpg", "h:1|/etc/passwd"})
    EXPECT_EQ(SVDownImageModel::getPath(bad), std::nullopt) << bad;
  // Without a user there is no folder to place the file in, so even a good address gives no path.
  store_test::signIn(std::nullopt);
  EXPECT_EQ(SVDownImageModel::getPath("10.0.0.1:8000|a/b/c.jpg"), std::nullopt);
}

}  // namespace
