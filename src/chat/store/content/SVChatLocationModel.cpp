/*
 * Archives a map position with its label, scale and optional snapshot, the snapshot travelling as
 * PNG data. The image may be absent at each stage, so encoding, decoding and comparison handle a
 * null mapImage separately from the plain fields.
 */
#include "chat/store/content/SVChatLocationModel.h"

#include <fmt/format.h>

#include "platform/ui/graphics/ImageCodec.h"

void SVChatLocationModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strLebel", strLebel);
  coder.encodeDouble("dLatitude", dLatitude);
  coder.encodeDouble("dLongitude", dLongitude);
  coder.encodeInt("iElevation", iElevation);
  coder.encodeInt("iScale", iScale);
  if (mapImage) {
    // If encoding fails, the key is left out and the other fields are still archived; the decoder
    // then sees no image.
    if (auto png = ui::ImageCodec::encodePng(*mapImage); png.ok())
      coder.encodeData("mapImage", png.value());
  }
  coder.encodeString("strMapImagePath", strMapImagePath);
}

void SVChatLocationModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strLebel = coder.decodeString("strLebel");
  dLatitude = coder.decodeDouble("dLatitude");
  dLongitude = coder.decodeDouble("dLongitude");
  iElevation = static_cast<int32_t>(coder.decodeInt("iElevation"));
  iScale = static_cast<int32_t>(coder.decodeInt("iScale"));
  // Cleared first, so a missing key or undecodable data leaves no image from an earlier use of the
  // object.
  mapImage = nullptr;
  if (coder.containsValueForKey("mapImage")) {
    if (auto image = ui::ImageCodec::decodePng(coder.decodeData("mapImage")); image.ok())
      mapImage = image.value();
  }
  strMapImagePath = coder.decodeString("strMapImagePath");
}

bool SVChatLocationModel::operator==(const SVChatLocationModel& other) const {
  if (!mapImage != !other.mapImage) return false;
  // Compares the encoded pictures, so two separate image objects with the same PNG bytes are
  // equal.
  if (mapImage && ui::ImageCodec::encodePng(*mapImage).valueOr("") !=
                      ui::ImageCodec::encodePng(*other.mapImage).valueOr(""))
    return false;
  return iElevation == other.iElevation && iScale == other.iScale && strLebel == other.strLebel &&
         strMapImagePath == other.strMapImagePath && dLatitude == other.dLatitude &&
         dLongitude == other.dLongitude;
}

std::string SVChatLocationModel::description() const {
  // The {:f} format prints six decimals: 31.2304161 appears as 31.230416. The snapshot itself is
  // not printed, only its path.
  return fmt::format("{},{:f},{:f},{},{},{}", strLebel, dLatitude, dLongitude, iElevation, iScale,
                     strMapImagePath);
}
