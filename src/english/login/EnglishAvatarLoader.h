#pragma once

// EnglishAvatarLoader: the module user's avatar for the side menu. It asks
// the module's API host for the user information, takes "data"."avatar", and
// reads the picture from the application's per-user image folder
// (Documents/<uid>.db/images/<MD5 of the URL, 32 upper-case digits>); a
// picture not there yet is fetched once and written there atomically first.
//
// Main queue; reports once there with the picture's bytes, or nothing when
// either request failed, the reply carried no avatar or the file could not
// be kept. A report whose `alive` flag has gone is dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace english {

class EnglishAvatarLoader {
 public:
  using Completion = std::function<void(const std::optional<std::string>& picture)>;

  // The user information request of the module session's user.
  static std::string userInfoURL();
  // Where the picture of an avatar URL is kept for the module session's user.
  static std::string cachePathForAvatar(const std::string& avatarURL);
  static void load(std::weak_ptr<bool> alive, Completion completion);
};

}  // namespace english
