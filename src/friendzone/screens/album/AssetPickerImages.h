#pragma once

// AssetPickerImages: the pictures of the photo picker (check mark, video
// icon, padlock, bottom bar and button backgrounds, row line), drawn once
// per process rather than shipped as files. Main thread only.

#include <memory>

namespace ui {
class Image;
}

class AssetPickerImages {
 public:
  static constexpr double kCheckSide = 24;

  static std::shared_ptr<ui::Image> checked();
  static std::shared_ptr<ui::Image> videoIcon();
  static std::shared_ptr<ui::Image> padlock();
  static std::shared_ptr<ui::Image> bottomBar();
  // Stretchable with 5-point caps.
  static std::shared_ptr<ui::Image> doneButton();
  static std::shared_ptr<ui::Image> rowLine();
};
