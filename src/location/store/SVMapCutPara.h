#pragma once

// SVMapCutPara: the parameters of one map-snapshot request.
// No caller: kept because the snapshot requests of the message pictures name it.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
}

struct SVMapCutPara {
  std::string userId;
  double latitude = 0;
  double longitude = 0;
  std::function<void(const std::shared_ptr<ui::Image>& image)> block;
};
