/*
 * Saves, restores, compares and prints the media content of a chat message. The two coder methods
 * mirror each other key by key, and all eight fields take part in all four operations, so a new
 * field needs a line in each.
 */
#include "chat/store/content/SVChatMsgMediaInfoModel.h"

#include <fmt/format.h>

void SVChatMsgMediaInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  // The key's spelling is part of the stored format: if it changed, even on both sides, archives
  // already written would read this field back as empty.
  coder.encodeString("strMediaFromat", strMediaFromat);
  coder.encodeString("strMediaName", strMediaName);
  coder.encodeString("strMediaUrl", strMediaUrl);
  coder.encodeString("strThumbMediaUrl", strThumbMediaUrl);
  coder.encodeInt("iMediaSize", iMediaSize);
  coder.encodeInt("iHigh", iHigh);
  coder.encodeInt("iWeight", iWeight);
  coder.encodeInt("lMediaDuration", lMediaDuration);
}

void SVChatMsgMediaInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strMediaFromat = coder.decodeString("strMediaFromat");
  strMediaName = coder.decodeString("strMediaName");
  strMediaUrl = coder.decodeString("strMediaUrl");
  strThumbMediaUrl = coder.decodeString("strThumbMediaUrl");
  // The decoded integer is narrowed to the 32-bit field; lMediaDuration is 64 bits wide and takes
  // the value without a cast.
  iMediaSize = static_cast<int32_t>(coder.decodeInt("iMediaSize"));
  iHigh = static_cast<int32_t>(coder.decodeInt("iHigh"));
  iWeight = static_cast<int32_t>(coder.decodeInt("iWeight"));
  lMediaDuration = coder.decodeInt("lMediaDuration");
}

// The integers are compared first, so the strings are only looked at when all three match.
bool SVChatMsgMediaInfoModel::operator==(const SVChatMsgMediaInfoModel& other) const {
  return iMediaSize == other.iMediaSize && iHigh == other.iHigh && iWeight == other.iWeight &&
         strMediaFromat == other.strMediaFromat && strMediaName == other.strMediaName &&
         strThumbMediaUrl == other.strThumbMediaUrl && strMediaUrl == other.strMediaUrl &&
         lMediaDuration == other.lMediaDuration;
}

std::string SVChatMsgMediaInfoModel::description() const {
  return fmt::format("{}:{}:{}:{}:{}:{}:{}:{}", strMediaFromat, strMediaName, strMediaUrl,
                     strThumbMediaUrl, iMediaSize, iHigh, iWeight, lMediaDuration);
}
