/*
 * Saves, restores, compares and prints a work notice of three strings and two 64-bit times. A time
 * missing from an archive becomes 0, so such a notice equals one whose time was set to 0.
 */
#include "chat/store/content/SVChatWorkNoticeModel.h"

#include <fmt/format.h>

void SVChatWorkNoticeModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strTitle", strTitle);
  coder.encodeString("strDescription", strDescription);
  coder.encodeString("strContentUrl", strContentUrl);
  coder.encodeInt("lPublishTime", lPublishTime);
  coder.encodeInt("lFinishTime", lFinishTime);
}

void SVChatWorkNoticeModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strTitle = coder.decodeString("strTitle");
  strDescription = coder.decodeString("strDescription");
  strContentUrl = coder.decodeString("strContentUrl");
  lPublishTime = coder.decodeInt("lPublishTime");
  lFinishTime = coder.decodeInt("lFinishTime");
}

bool SVChatWorkNoticeModel::operator==(const SVChatWorkNoticeModel& other) const {
  return strTitle == other.strTitle && strDescription == other.strDescription &&
         strContentUrl == other.strContentUrl && lPublishTime == other.lPublishTime &&
         lFinishTime == other.lFinishTime;
}

// The finish time comes before the publish time here, the reverse of the archive order: publish
// 100 and finish 200 end the text with "200 100 ".
std::string SVChatWorkNoticeModel::description() const {
  return fmt::format("{}：{}：{}: {} {} ", strTitle, strDescription, strContentUrl, lFinishTime,
                     lPublishTime);
}
