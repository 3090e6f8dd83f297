#pragma once

// SVIMGPhoto: one picture of the image browser: where it comes from (a local
// file, a network address with a stored thumbnail, or, for chat pictures, a
// file-service or HTTP reference with a low-resolution stand-in) and the
// on-screen thumbnail it zooms out of and back into. The chat message's
// fields the download needs are kept here (`chat`), not the message row.
//
// Plain shared data of the browser; main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/core/Object.h"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

class SVIMGPhoto : public rt::Object {
 public:
  // What the download of a chat picture needs of its message.
  struct ChatPicture {
    std::string mediaName;
    std::uint64_t mediaDuration = 0;
    std::string thumbMediaURL;
    std::int32_t fromUserId = 0;
    std::uint64_t autoID = 0;
    std::int32_t msgType = 0;
    std::int32_t contentType = 1;
  };

  std::string className() const override { return "SVIMGPhoto"; }

  // The on-screen thumbnail (held weakly); keeps its picture as placeholder
  // and, when it clips to its bounds, a snapshot as capture.
  void setSrcImageView(const std::shared_ptr<ui::ImageView>& view);
  std::shared_ptr<ui::ImageView> srcImageView() const { return srcImageView_.lock(); }
  const std::shared_ptr<ui::Image>& placeholder() const { return placeholder_; }
  const std::shared_ptr<ui::Image>& capture() const { return capture_; }

  std::string url;
  std::shared_ptr<ui::Image> image;
  std::shared_ptr<ui::Image> thumbnailImage;
  std::string thumbnail;
  std::string localImg;
  bool firstShow = false;
  bool requestType = false;
  std::string reqImage;
  std::shared_ptr<ui::Image> lowImage;
  int index = 0;
  ChatPicture chat;

 private:
  std::weak_ptr<ui::ImageView> srcImageView_;
  std::shared_ptr<ui::Image> placeholder_;
  std::shared_ptr<ui::Image> capture_;
};
