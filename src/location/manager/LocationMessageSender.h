#pragma once

// LocationMessageSender: sends a picked place into the chat that opened the
// picker: writes the map picture to Documents/MapImage/<uid>/<lat>_<lon>.png
// (the coordinates in millionths of a degree, truncated; written atomically,
// so a second send of the same point overwrites it) and posts "send_location"
// with the location message {"image" (the path under Documents), "name",
// "latitude", "longitude"} as the notification's object. A picture that
// cannot be written still sends the message. Main thread only.

#include <memory>
#include <string>

#include "platform/map/MapTypes.h"
#include "platform/runtime/core/Json.h"

namespace ui {
class Image;
}

class LocationMessageSender {
 public:
  static constexpr const char* kSendLocation = "send_location";

  // "MapImage/<uid>/<lat>_<lon>.png".
  static std::string relativeImagePath(int userId, mapkit::Coordinate point);
  // Writes the picture and posts the message; answers the message posted.
  static rt::Json send(const std::shared_ptr<ui::Image>& snapshot, int userId, mapkit::Coordinate point,
                       const std::string& name);
};
