#pragma once

// MapImageCache: the picture files behind image views of the location
// feature. Map pictures of location messages belong to the account that
// received them: Documents/User<uid>/MapImage/<sender id>/<message id>.png,
// so two accounts on one phone never share or see each other's pictures and
// they go with the account's folder; each write prunes that account's
// pictures to the newest kMaxMapPictures. Pictures fetched from a URL lie at
// Documents/MapImage/<MD5 of the URL, 32 upper-case hex digits>.png. A file
// once written is what is shown from then on.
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
  static constexpr std::size_t kMaxMapPictures = 300;

  static std::filesystem::path folder();
  // The signed-in account's map pictures; empty with nobody signed in.
  static std::filesystem::path accountFolder();
  // Empty for an id that is no safe file name ("..", "/", empty...) and
  // with nobody signed in.
  static std::filesystem::path mapPicturePath(const std::string& senderId, const std::string& messageId);
  // The same file relative to Documents (the path a forwarded location
  // message carries); empty when there is none.
  static std::string relativeMapPicturePath(const std::string& senderId, const std::string& messageId);
  // Removes the account's oldest map pictures (by write time) past `keep`,
  // and the sender folders left empty.
  static void prune(std::size_t keep = kMaxMapPictures);
  static std::filesystem::path fetchedPicturePath(const std::string& url);

  // `fetched`, when given, hears whether a fetch kept its picture, once it answered.
  static void setImageWithPath(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                               const std::shared_ptr<ui::Image>& hold, std::function<void(bool kept)> fetched = nullptr);

  // `info`: {"latitude", "longitude", "userId" (the sender), "messageId"}.
  // `drawn`, when given, hears once the engine's picture was shown.
  static void setMapIMageWithInfo(const std::shared_ptr<ui::ImageView>& view, const rt::Json& info,
                                  const std::shared_ptr<ui::Image>& hold, std::function<void()> drawn = nullptr);
};
