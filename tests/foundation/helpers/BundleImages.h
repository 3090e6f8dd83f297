#pragma once

// Images for the tests of the bundle image helpers: PNG files in a resource
// folder of the test's home (the only one searched while the object lives),
// and small pictures whose halves differ so that crops and turns show.

#include <memory>
#include <string>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "tests/platform/runtime/app/ResourceFolders.h"
#include "tests/support/TestHome.h"

namespace bundle_images {

// A picture of width x height pixels, `left` on the left half, `right` on the right.
inline std::shared_ptr<ui::Image> halves(int width, int height, const ui::Color& left, const ui::Color& right) {
  ui::GraphicsContext context(ui::Size{double(width), double(height)});
  context.setFillColor(left);
  context.fillRect({0, 0, width / 2.0, double(height)});
  context.setFillColor(right);
  context.fillRect({width / 2.0, 0, width / 2.0, double(height)});
  return context.makeImage();
}

class BundleImages {
 public:
  BundleImages() : folder_(testing_support::currentTestHome() / "bundle"), resources_({folder_}) {}

  void addPng(const std::string& name, const std::shared_ptr<ui::Image>& image) const {
    static_cast<void>(image->writePng((folder_ / (name + ".png")).string()));
  }

 private:
  std::filesystem::path folder_;
  testing_support::ResourceFolders resources_;
};

}  // namespace bundle_images
