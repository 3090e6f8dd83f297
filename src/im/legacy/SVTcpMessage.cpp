/*
 * Fills in new messages and renders them as one line of text. Each subclass init runs the base one
 * first, which records the type and the current time, then sets its own content type; the
 * file-based ones also set fileType. The two numbers are independent: a picture message made with
 * type 7 has type 7 and contentType 1.
 */
#include "im/legacy/SVTcpMessage.h"

#include <fmt/format.h>

void SVTcpMessage::initWithMessageType(int32_t type) {
  type_ = type;
  time_ = std::chrono::system_clock::now();
}

std::string SVTcpMessage::address() const {
  // Identifies the object only while it lives; a later message may get the same address.
  return fmt::format("0x{:x}", reinterpret_cast<uintptr_t>(this));
}

std::string SVTcpMessage::description() const {
  return fmt::format("<{}:{} type={} contentType={} >", className(), address(), type_, contentType_);
}

void SVTextMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(0);
}

void SVHttpMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(4);
}

void SVPictureMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(1);
  fileType = 1;
}

std::string SVPictureMessage::description() const {
  return fmt::format("<{}:{} picture={} >", className(), address(), pictureContent());
}

void SVVoiceMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(2);
  fileType = 2;
}

std::string SVVoiceMessage::description() const {
  return fmt::format("<{}:{} voice={} >", className(), address(), voiceContent());
}

void SVVideoMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(3);
  fileType = 3;
}

std::string SVVideoMessage::description() const {
  return fmt::format("<{}:{} video={} >", className(), address(), videoContent());
}

void SVMixtureMessage::initWithMessageType(int32_t type) {
  SVTcpMessage::initWithMessageType(type);
  setContentType(5);
  // Restates the field's default, so initialising again also resets a changed fileType.
  fileType = 0;
}
