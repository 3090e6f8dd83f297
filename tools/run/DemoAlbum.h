#pragma once

// DemoAlbum: the pictures a demo phone's photo album holds, so that picking a
// picture (chat's 相册, an avatar, a post) offers a person real photos. Four
// small scenes drawn at 640 x 480, written as the album's PNG files when the
// album holds no picture yet; a kept phone keeps what its album holds.

#include <string>

#include "platform/runtime/core/Status.h"

namespace run {

class DemoAlbum {
 public:
  static constexpr int kPictures = 4;

  // Fills <home>/Media/DCIM when it holds no picture; `owner` (a demo
  // person's name) is written on each picture so phones differ.
  static rt::Status fillIfEmpty(const std::string& home, const std::string& owner);
};

}  // namespace run
