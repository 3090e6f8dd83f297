/*
 * Saves, restores, compares and prints the five strings of a music message. Values are found by
 * key and not by position, so the order of the lines may change but each key must stay the same in
 * both coder methods.
 */
#include "chat/store/content/SVChatMusicInfoModel.h"

#include <fmt/format.h>

void SVChatMusicInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strThumbPicUrl", strThumbPicUrl);
  coder.encodeString("strDescription", strDescription);
  coder.encodeString("strTitle", strTitle);
  coder.encodeString("strHQMusicUrl", strHQMusicUrl);
  coder.encodeString("strMusicURL", strMusicURL);
}

void SVChatMusicInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strThumbPicUrl = coder.decodeString("strThumbPicUrl");
  strDescription = coder.decodeString("strDescription");
  strTitle = coder.decodeString("strTitle");
  strHQMusicUrl = coder.decodeString("strHQMusicUrl");
  strMusicURL = coder.decodeString("strMusicURL");
}

bool SVChatMusicInfoModel::operator==(const SVChatMusicInfoModel& other) const {
  return strDescription == other.strDescription && strTitle == other.strTitle &&
         strHQMusicUrl == other.strHQMusicUrl && strMusicURL == other.strMusicURL &&
         strThumbPicUrl == other.strThumbPicUrl;
}

// The strings are joined by colons without escaping, and an address may hold colons itself, so the
// result is for reading and cannot be split back into fields.
std::string SVChatMusicInfoModel::description() const {
  return fmt::format("{}:{}:{}:{}:{}", strThumbPicUrl, strDescription, strTitle, strHQMusicUrl,
                     strMusicURL);
}
