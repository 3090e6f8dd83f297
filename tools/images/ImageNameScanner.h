#pragma once

// ImageNameScanner: finds the image names that source code passes to the
// image-loading calls (Image::named, ImageResources::imageNamed,
// UIImageCSExtension::imageWithName*, SVThemeManager::getImageWithImageName)
// as string literals, and the image-name constants (k...ImageName... = "x")
// that code passes to them. A format ("f%03d.png") and a literal joined to a
// name with "+" ("@2x") are no names and are skipped.
// Stateless.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace images {

struct FoundImageName {
  std::string file;
  int line = 0;
  std::string name;
};

class ImageNameScanner {
 public:
  // The names in one source text; `file` is copied into the results.
  static std::vector<FoundImageName> scanText(std::string_view text, const std::string& file);
  // Every .h and .cpp under the folders.
  static std::vector<FoundImageName> scanFolders(const std::vector<std::filesystem::path>& folders);
};

}  // namespace images
