/*
 * Stores the map picture of a chosen place and announces the place to whoever observes the
 * notification. The file is written before the post, so an observer can open the picture at once.
 */
#include "location/manager/LocationMessageSender.h"

#include <cstdint>

#include "foundation/model/SVModels.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The cast drops the fraction: 22.5431239 gives 22543123. Longitudes reach 180000000 at most, well
// within 32 bits.
std::string millionths(double degrees) { return std::to_string(static_cast<std::int32_t>(degrees * 1000000)); }

}  // namespace

std::string LocationMessageSender::relativeImagePath(int userId, mapkit::Coordinate point) {
  return "MapImage/" + std::to_string(userId) + "/" + millionths(point.latitude) + "_" +
         millionths(point.longitude) + ".png";
}

rt::Json LocationMessageSender::send(const std::shared_ptr<ui::Image>& snapshot, int userId, mapkit::Coordinate point,
                                     const std::string& name) {
  const std::string relative = relativeImagePath(userId, point);
  const auto file = rt::Home::shared().documents() / relative;
  // Without a snapshot nothing is written or logged, yet the message still carries the path, so
  // its reader must cope with a missing file.
  if (snapshot) {
    auto png = snapshot->pngData();
    rt::Status written = rt::Files::createDirectories(file.parent_path());
    if (written.ok() && png.ok()) written = rt::Files::writeAtomically(file, png.value());
    if (!written.ok() || !png.ok()) rt::Log::warn("the map picture {} was not written", relative);
  }
  rt::Json message = rt::Json::object();
  message["image"] = relative;
  message["name"] = name;
  message["latitude"] = point.latitude;
  message["longitude"] = point.longitude;
  rt::NotificationCenter::defaultCenter().postNotificationName(kSendLocation, SVBoxedValue::create(message));
  return message;
}
