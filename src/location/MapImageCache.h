#pragma once

// MapImageCache: the picture files behind image views of the location
// feature, all under Documents/MapImage: map pictures of location messages at
// MapImage/<sender id>/<message id>.png, and pictures fetched from a URL at
// MapImage/<MD5 of the URL, 32 upper-case hex digits>.png. A file once written
// is what is shown from then on.
//
// setImageWithPath() shows the hold image, then the cached file if there is
// one; otherwise an "http" URL is fetched, and only a 200 reply whose body
// decodes as a picture is shown and kept (written atomically); any other
// reply or a failure leaves the hold image and no file, so the next display
// fetches again. Other texts show only the hold image.
//
// setMapIMageWithInfo() shows a location message's map picture: the file
// when there is one, else the hold image while the location engine renders
// the picture (asked from a global queue, since the engine takes one picture
// at a time), which is then shown and written as PNG. Without an engine only
// the hold image shows. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

class MapImageCache {
 public:
  static std::filesystem::path folder();
  // Empty for an id that is no safe file name ("..", "/", empty...).
  static std::filesystem::path mapPicturePath(const std::string& senderId, const std::string& messageId);
  static std::filesystem::path fetchedPicturePath(const std::string& url);

  // `fetched`, when given, hears whether a fetch kept its picture, once it answered.
  static void setImageWithPath(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                               const std::shared_ptr<ui::Image>& hold, std::function<void(bool kept)> fetched = nullptr);

  // `info`: {"latitude", "longitude", "userId" (the sender), "messageId"}.
  // `drawn`, when given, hears once the engine's picture was shown.
  static void setMapIMageWithInfo(const std::shared_ptr<ui::ImageView>& view, const rt::Json& info,
                                  const std::shared_ptr<ui::Image>& hold, std::function<void()> drawn = nullptr);
};
