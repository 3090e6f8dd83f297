#pragma once

// SVThemeManager: the theme folder Documents/SVTheme, where the default theme
// package "defaultBlack.zip" of the bundle is copied (it stays packed), and
// the skin images of a few screens, read from the bundle by name ("@2x"
// variant on a screen whose scale is above 1). Stateless apart from the
// folder; the image lookup reads the main screen, so it is main thread only.
// Failures are values: a missing image gives nullptr, a copy that cannot be
// made NO.

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class Image;
}

class SVThemeManager {
 public:
  static constexpr const char* kThemeFolderName = "SVTheme";
  static constexpr const char* kDefaultThemePackage = "defaultBlack.zip";

  // Makes the theme folder.
  SVThemeManager();

  // Documents/SVTheme, made with its parents unless something exists there.
  static std::filesystem::path createThemePath();
  // Copies the bundle's "defaultBlack.zip" into the theme folder unless it is
  // there already; YES when the package is there afterwards.
  // No caller: kept because the theme package may be unpacked ahead of use.
  bool decompressingThemeFile() const;
  // The bundle image {name}.png, or {name}@2x.png on a screen of scale above 1;
  // nullptr when the bundle has no such file.
  static std::shared_ptr<ui::Image> getImageWithImageName(const std::string& name);
};
