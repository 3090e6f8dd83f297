#pragma once

// DemoPhotoAlbums: the albums a demo phone's photo library holds beside its
// saved photos, so that the photo picker offers more than one album: "班级活动"
// with three JPEG photos and "我的收藏", empty (listed only where a picker
// shows empty albums). Written when the phone has no albums folder yet; a
// kept phone keeps what it holds.

#include <string>

#include "platform/runtime/core/Status.h"

namespace run {

class DemoPhotoAlbums {
 public:
  static constexpr const char* kClassAlbum = "班级活动";
  static constexpr const char* kEmptyAlbum = "我的收藏";
  static constexpr int kClassPhotos = 3;

  static rt::Status fillIfMissing(const std::string& home, const std::string& owner);
};

}  // namespace run
