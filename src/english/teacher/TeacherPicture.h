#pragma once

// TeacherPicture: the teacher's picture on the menu. It asks the API host for
// the module user's "avatar" address and keeps the picture in
// Documents/<user id>.db/images/<MD5 of the address, upper-case hex>; a
// picture already there is used without fetching it again. Reports the
// file's path once it exists; a failed request, a reply without an address or
// a picture that is not a 200 reply reports nothing and writes nothing.
// Main queue: reports arrive there.

#include <filesystem>
#include <functional>
#include <string>

class TeacherPicture {
 public:
  static constexpr const char* kInfoPath = "/v2/user/info";

  using Report = std::function<void(const std::filesystem::path& file)>;
  static void load(Report report);
  // Where the picture of the address is kept for the module session's user.
  static std::filesystem::path cacheFileFor(const std::string& avatar);
};
