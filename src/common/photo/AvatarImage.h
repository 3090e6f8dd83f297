#pragma once

// AvatarImage: puts an avatar into an image view: the named placeholder at
// once, then, for a network address, the picture fetched through the icon
// loader (SVFZIconLoader), which shares one download among every view that
// waits for the address. Other texts fetch nothing. Main thread only.

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class AvatarImage {
 public:
  // Whether the text is an address the icon loader fetches.
  static bool isAddress(const std::string& text);
  // The placeholder (none when empty), then the picture of `address`.
  static void load(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                   const std::string& placeholder);
};
