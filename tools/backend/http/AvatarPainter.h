#pragma once

// AvatarPainter: the stand-in's generated avatars: the initials of a name on
// a disc whose colour follows the kind and id (neighbouring ids differ), so that every person, class
// and group of the demo school has a picture of its own. Real PNG bytes,
// drawn with Cairo. Stateless; thread-safe.

#include <string>

namespace backend {

class AvatarPainter {
 public:
  static constexpr int kSize = 100;

  // The PNG of `name` (its id's last digits when empty) for the kind and id.
  static std::string paint(const std::string& kind, const std::string& id, const std::string& name);
  // What the disc shows: the first character of a person's name, the first
  // two of other names, or the id's last two digits.
  static std::string initials(const std::string& kind, const std::string& id, const std::string& name);
};

}  // namespace backend
