#pragma once

// ShelfCoverDecoder: decodes a batch of cover pictures side by side, one
// picture per task on the global queue's threads, and hands the images back
// in the pictures' order on the main queue once every one is done. An empty
// picture, or one that does not decode, comes back as nothing. Any thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}  // namespace ui

class ShelfCoverDecoder {
 public:
  using Decoded = std::function<void(std::vector<std::shared_ptr<ui::Image>> images)>;

  static void decode(std::vector<std::string> pictures, double scale, Decoded done);
};
