/*
 * Tests the scanner that collects image names from C++ source text. Small samples fix what counts
 * as a name and what does not; the last case then scans the project's own folders and looks up
 * each name found in the parsed image table. That case links code and table: loading a new picture
 * by a literal name needs a row as well.
 */
#include "tools/images/ImageNameScanner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/images/ImageTable.h"
#include "tests/support/TestPaths.h"

namespace images {
namespace {

// Reduces the results to their names, in the order the scanner reports them.
std::vector<std::string> namesIn(const std::string& source) {
  std::vector<std::string> names;
  for (const auto& found : ImageNameScanner::scanText(source, "x.cpp")) names.push_back(found.name);
  return names;
}

TEST(ImageNameScannerTest, FindsTheLiteralsPassedToEveryLoadingCall) {
  // Seven statements give eight names, because both branches of the conditional count. The samples
  // also cover a literal on the line after its call, one wrapped in std::string, and a named
  // constant with no call at all.
  const std::string source =
      "auto a = ui::Image::named(\"loginPic.png\");\n"
      "button->setImage(ui::Image::named(ticked ? \"gouxuan_hit\" : \"gouxuan\"), state);\n"
      "auto b = UIImageCSExtension::imageWithNamePNG(\n"
      "    \"tab_kelpa\");\n"
      "auto c = SVThemeManager::getImageWithImageName(\"shouc\")->stretchableImage(5, 6);\n"
      "auto d = ImageResources::shared().imageNamed(\"KE1.jpg\");\n"
      "auto e = UIImageCSExtension::imageWithNameJPG(std::string(\"KEs1\"));\n"
      "static constexpr const char* kAvatarPlaceholderImageName = \"svfz_icon_header\";\n";
  EXPECT_EQ(namesIn(source), (std::vector<std::string>{"loginPic.png", "gouxuan_hit", "gouxuan", "tab_kelpa",
                                                       "shouc", "KE1.jpg", "KEs1", "svfz_icon_header"}));
  const auto found = ImageNameScanner::scanText(source, "screens/Login.cpp");
  EXPECT_EQ(found[3].line, 4) << "the line of the literal, not of the call";
  EXPECT_EQ(found[3].file, "screens/Login.cpp");
}

TEST(ImageNameScannerTest, NamesBuiltAtRunTimeAreNotNames) {
  // Each line is a near miss: a format pattern, a printf placeholder, joined texts, a plain
  // variable, a named() of another class, and a call that appears only inside a string.
  const std::string source =
      "auto a = ui::Image::named(fmt::format(\"f{:03}.png\", i));\n"
      "auto b = ui::Image::named(\"record_animate_%02d\");\n"
      "auto c = UIImageCSExtension::imageWithName(retina ? name + \"@2x\" : name);\n"
      "auto d = ui::Image::named(\"wellcom\" + suffix);\n"
      "auto e = ui::Image::named(name);\n"
      "auto f = TimeZone::named(\"Asia/Shanghai\");\n"
      "auto g = label->setText(\"Image::named\");\n";
  EXPECT_EQ(namesIn(source), std::vector<std::string>{});
}

// The build runs the same check; this names what is missing when it fails.
TEST(ImageNameScannerTest, EveryImageTheCodeLoadsHasARowInTheTable) {
  ImageTable table;
  std::ifstream in(testing_support::sourceDir() + "/tools/images/images.table");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const auto errors = table.parse(text.str());
  // The streamed part is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();

  const auto found = ImageNameScanner::scanFolders(
      {testing_support::sourceDir() + "/src", testing_support::sourceDir() + "/tools"});
  // Guards the loop below, which would pass without checking anything if the scan came back empty.
  EXPECT_GT(found.size(), 20u) << "the screens load their pictures by name";
  for (const auto& name : found) {
    EXPECT_TRUE(table.find(name.name)) << name.file << ":" << name.line << ": image \"" << name.name
                                       << "\" has no row in tools/images/images.table";
  }
}

}  // namespace
}  // namespace images
