#pragma once

// ChildHead: how the location screens show a person by id: the avatar from
// the relation store (placeholder "headDefout.png" when the person or the
// avatar is unknown) with the user name, or the id when the store does not
// know the person, on a dark strip at the avatar's foot. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/geometry/Geometry.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChildHead {
 public:
  // The person's user name, or the id itself.
  static std::string nameOf(const std::string& userId);
  static std::string avatarOf(const std::string& userId);
  // Loads the avatar into `avatar` and lays the name strip over it at
  // `nameFrame` (replacing a strip laid before); the strip is returned.
  static std::shared_ptr<ui::Label> fill(const std::shared_ptr<ui::ImageView>& avatar, const std::string& userId,
                                         const ui::Rect& nameFrame);
};
