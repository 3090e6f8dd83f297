#pragma once

// PhotoPreviewInputs: what a picture bubble hands to the chat's picture
// screen ("SVPhotoOperateViewController") it makes by class name: the
// conversation's pictures and the one to show first. Each picture: its full
// local path (localImg), the path of a smaller copy shown while the full one
// loads (lowImage, "" for none), its message's row id, and the address to
// fetch it from when it is missing (reqImage, requestType set). Main thread
// only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controllers/ScreenName.h"

class PhotoPreviewInputs {
 public:
  static inline const ui::ScreenName<PhotoPreviewInputs> kScreen{"SVPhotoOperateViewController"};

  struct Picture {
    std::string localImg;
    std::string lowImage;
    int64_t autoID = 0;
    bool requestType = false;
    std::string reqImage;
  };

  virtual ~PhotoPreviewInputs() = default;

  // Called once, before the screen loads; `current` indexes `pictures`.
  virtual void showPictures(const std::vector<Picture>& pictures, std::size_t current) = 0;
};
