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
// fetches again. Other texts show only the hold image. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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
};
