/*
 * Writes and reads a notice's three strings and two times under matching keys; the comparison
 * covers all five fields, the printed text only the strings.
 */
#include "chat/store/content/SVChatHomeWorkModel.h"

#include <fmt/format.h>

void SVChatHomeWorkModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("titleNotice", titleNotice);
  coder.encodeString("descriptionNotice", descriptionNotice);
  coder.encodeString("contentUrlNotice", contentUrlNotice);
  // The times are doubles and are archived as such, so a fractional part is not cut off as it
  // would be by an integer encoding.
  coder.encodeDouble("publishTimeNotice", publishTimeNotice);
  coder.encodeDouble("finishTimeNotice", finishTimeNotice);
}

void SVChatHomeWorkModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  titleNotice = coder.decodeString("titleNotice");
  descriptionNotice = coder.decodeString("descriptionNotice");
  contentUrlNotice = coder.decodeString("contentUrlNotice");
  publishTimeNotice = coder.decodeDouble("publishTimeNotice");
  finishTimeNotice = coder.decodeDouble("finishTimeNotice");
}

bool SVChatHomeWorkModel::operator==(const SVChatHomeWorkModel& other) const {
  return titleNotice == other.titleNotice && descriptionNotice == other.descriptionNotice &&
         contentUrlNotice == other.contentUrlNotice &&
         publishTimeNotice == other.publishTimeNotice && finishTimeNotice == other.finishTimeNotice;
}

std::string SVChatHomeWorkModel::description() const {
  // Two notices that differ only in their times print alike, although operator== calls them
  // different.
  return fmt::format("{}:{}:{}", titleNotice, descriptionNotice, contentUrlNotice);
}
