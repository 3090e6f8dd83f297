/*
 * Exercises the theme folder and the lookup of skin images. Creating the manager makes the folder,
 * and decompressingThemeFile then copies the default package into it without unpacking it. Image
 * lookup depends on the screen scale, which the second test changes halfway.
 */
#include "foundation/files/SVThemeManager.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "tests/foundation/helpers/BundleImages.h"

namespace {

TEST(SVThemeManagerTest, ThemeFolderGetsOneCopyOfTheDefaultPackage) {
  const auto folder = rt::Home::shared().documents() / "SVTheme";
  SVThemeManager theme;
  EXPECT_TRUE(rt::Files::isDirectory(folder));
  ASSERT_TRUE(theme.decompressingThemeFile());
  // The repeated call finds the package in place and still succeeds, so the folder holds a single
  // copy.
  ASSERT_TRUE(theme.decompressingThemeFile());
  EXPECT_EQ(rt::Files::contentsOfDirectory(folder).value(), std::vector<std::string>{"defaultBlack.zip"});
  const auto shipped = rt::Bundle::main().pathForResource("defaultBlack.zip");
  ASSERT_TRUE(shipped);
  const std::string copy = rt::Files::readAll(folder / "defaultBlack.zip").value();
  EXPECT_EQ(copy, rt::Files::readAll(*shipped).value());
  EXPECT_EQ(copy.substr(0, 4), std::string("PK\x03\x04", 4));  // still packed
}

TEST(SVThemeManagerTest, SkinImagesFollowTheScreenScale) {
  bundle_images::BundleImages bundle;
  bundle.addPng("topbar", ui::Image::imageWithColor(ui::Color::red(), {10, 4}));
  bundle.addPng("preview@2x", ui::Image::imageWithColor(ui::Color::red(), {20, 8}));

  // The lookups below rely on a scale above 1, where the "@2x" name is asked for.
  ASSERT_GT(ui::Screen::mainScreen().scale(), 1);
  EXPECT_EQ(SVThemeManager::getImageWithImageName("topbar"), nullptr);  // no "@2x" resource
  auto preview = SVThemeManager::getImageWithImageName("preview");
  ASSERT_NE(preview, nullptr);
  // 20 x 8 pixels at scale 2 are 10 x 4 points.
  EXPECT_EQ(preview->size(), (ui::Size{10, 4}));

  // At scale 1 the plain name is used, so the image missed above is found.
  ui::Screen::mainScreen().setScale(1);
  EXPECT_NE(SVThemeManager::getImageWithImageName("topbar"), nullptr);
}

}  // namespace
