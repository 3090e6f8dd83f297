/*
 * Writes and reads the five strings of a link under matching keys, and compares and prints the
 * same five; a key changed on one side only would lose that field on decoding.
 */
#include "chat/store/content/SVChatLinkInfoModel.h"

#include <fmt/format.h>

void SVChatLinkInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strTitle", strTitle);
  coder.encodeString("strDescription", strDescription);
  coder.encodeString("strThumbPicUrl", strThumbPicUrl);
  coder.encodeString("strLinkResource", strLinkResource);
  coder.encodeString("strLinkURL", strLinkURL);
}

// Every field is assigned, so decoding into an object that already held a link leaves nothing of
// the old one.
void SVChatLinkInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strTitle = coder.decodeString("strTitle");
  strDescription = coder.decodeString("strDescription");
  strThumbPicUrl = coder.decodeString("strThumbPicUrl");
  strLinkResource = coder.decodeString("strLinkResource");
  strLinkURL = coder.decodeString("strLinkURL");
}

// Plain text comparison: two addresses that differ only in letter case count as different.
bool SVChatLinkInfoModel::operator==(const SVChatLinkInfoModel& other) const {
  return strTitle == other.strTitle && strDescription == other.strDescription &&
         strThumbPicUrl == other.strThumbPicUrl && strLinkResource == other.strLinkResource &&
         strLinkURL == other.strLinkURL;
}

std::string SVChatLinkInfoModel::description() const {
  return fmt::format("{}:{}:{}:{}:{}", strTitle, strDescription, strThumbPicUrl, strLinkResource,
                     strLinkURL);
}
