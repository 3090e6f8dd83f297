/*
 * Archives an article's four strings under fixed keys, restores them from the same keys, and
 * compares and prints them; encoder and decoder must keep their keys identical, or a stored field
 * is not found again.
 */
#include "chat/store/content/SVArticleModel.h"

#include <fmt/format.h>

void SVArticleModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strPicUrl", strPicUrl);
  coder.encodeString("strTitle", strTitle);
  coder.encodeString("strDescription", strDescription);
  coder.encodeString("strContentUrl", strContentUrl);
}

void SVArticleModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strPicUrl = coder.decodeString("strPicUrl");
  strTitle = coder.decodeString("strTitle");
  strDescription = coder.decodeString("strDescription");
  strContentUrl = coder.decodeString("strContentUrl");
}

bool SVArticleModel::operator==(const SVArticleModel& other) const {
  return strTitle == other.strTitle && strDescription == other.strDescription &&
         strPicUrl == other.strPicUrl && strContentUrl == other.strContentUrl;
}

std::string SVArticleModel::description() const {
  // The first separator is an ASCII colon, the other two are full-width ones.
  return fmt::format("{}:{}：{}：{}", strPicUrl, strTitle, strDescription, strContentUrl);
}
