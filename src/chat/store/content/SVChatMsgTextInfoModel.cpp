/*
 * Archives the text of a chat message under the single key strContent; equality and the printed
 * form rest on that one string alone.
 */
#include "chat/store/content/SVChatMsgTextInfoModel.h"

#include <fmt/format.h>

void SVChatMsgTextInfoModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strContent", strContent);
}

void SVChatMsgTextInfoModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strContent = coder.decodeString("strContent");
}

bool SVChatMsgTextInfoModel::operator==(const SVChatMsgTextInfoModel& other) const {
  return strContent == other.strContent;
}

std::string SVChatMsgTextInfoModel::description() const { return fmt::format("{}", strContent); }
