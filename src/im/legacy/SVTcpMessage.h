#pragma once

// SVTcpMessage and its subclasses: the chat message models of the older TCP
// stack, plus the mixed-message item and two plain records. They hold data and
// derive a few fields; none of them reads or writes a wire format. Shared
// (std::shared_ptr) and owned by whoever made them; not thread-safe. Nothing
// here fails.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"

class SVTcpMessage : public rt::Object {
 public:
  // A message of the class T with the given type and time set to now.
  // No caller: kept because it is how a message of a given class and type is made.
  template <typename T = SVTcpMessage>
  static std::shared_ptr<T> messageWithType(int32_t type) {
    auto message = std::make_shared<T>();
    message->initWithMessageType(type);
    return message;
  }
  virtual void initWithMessageType(int32_t type);

  // No caller: kept because each field below stays settable by whoever builds a message.
  int32_t type() const { return type_; }
  void setType(int32_t type) { type_ = type; }
  int32_t contentType() const { return contentType_; }
  void setContentType(int32_t contentType) { contentType_ = contentType; }
  const std::string& content() const { return content_; }
  void setContent(std::string content) { content_ = std::move(content); }
  std::chrono::system_clock::time_point time() const { return time_; }
  void setTime(std::chrono::system_clock::time_point time) { time_ = time; }
  const std::vector<uint32_t>& toIDArray() const { return toIDArray_; }
  void setToIDArray(std::vector<uint32_t> ids) { toIDArray_ = std::move(ids); }
  // The first receiver, 0 without any; setting it leaves exactly that one.
  uint32_t toID() const { return toIDArray_.empty() ? 0 : toIDArray_.front(); }
  void setToID(uint32_t toID) { toIDArray_ = {toID}; }
  uint32_t fromID() const { return fromID_; }
  void setFromID(uint32_t fromID) { fromID_ = fromID; }
  int32_t groupID() const { return groupID_; }
  void setGroupID(int32_t groupID) { groupID_ = groupID; }
  int32_t groupType() const { return groupType_; }
  void setGroupType(int32_t groupType) { groupType_ = groupType; }
  uint32_t groupAuthorID() const { return groupAuthorID_; }
  void setGroupAuthorID(uint32_t id) { groupAuthorID_ = id; }
  uint64_t autoID() const { return autoID_; }
  void setAutoID(uint64_t autoID) { autoID_ = autoID; }
  const std::string& messageID() const { return messageID_; }
  void setMessageID(std::string messageID) { messageID_ = std::move(messageID); }
  const std::shared_ptr<void>& message() const { return message_; }
  void setMessage(std::shared_ptr<void> message) { message_ = std::move(message); }

  std::string className() const override { return "SVTcpMessage"; }
  // "<Class:0x... type=%d contentType=%d >".
  std::string description() const override;

 protected:
  // "0x" and the object's address in hex.
  std::string address() const;

 private:
  int32_t type_ = 0;
  int32_t contentType_ = 0;
  std::string content_;  // UTF-8 for the text accessors of the subclasses
  std::chrono::system_clock::time_point time_{};
  std::vector<uint32_t> toIDArray_;
  uint32_t fromID_ = 0;
  int32_t groupID_ = 0;
  int32_t groupType_ = 0;
  uint32_t groupAuthorID_ = 0;
  uint64_t autoID_ = 0;
  std::string messageID_;
  std::shared_ptr<void> message_;
};

class SVTextMessage : public SVTcpMessage {
 public:
  void initWithMessageType(int32_t type) override;
  std::string text() const { return content(); }
  void setText(std::string text) { setContent(std::move(text)); }
  std::string className() const override { return "SVTextMessage"; }
};

class SVHttpMessage : public SVTcpMessage {
 public:
  void initWithMessageType(int32_t type) override;
  // No caller: kept because an HTTP message names its content as its URL.
  std::string httpURL() const { return content(); }
  void setHttpURL(std::string url) { setContent(std::move(url)); }
  std::string className() const override { return "SVHttpMessage"; }
};

class SVFileMessage : public SVTcpMessage {
 public:
  std::string filePath;
  int32_t fileType = 0;
  std::string hostName;
  uint32_t hostPort = 0;
  float progress = 0;
  std::string fileName;
  std::string className() const override { return "SVFileMessage"; }
};

class SVPictureMessage : public SVFileMessage {
 public:
  std::string serverIP;
  void initWithMessageType(int32_t type) override;
  std::string pictureContent() const { return content(); }
  // No caller: kept because a picture message names its content under its own name.
  void setPictureContent(std::string text) { setContent(std::move(text)); }
  std::string className() const override { return "SVPictureMessage"; }
  std::string description() const override;
};

class SVVoiceMessage : public SVFileMessage {
 public:
  int64_t voiceDuration = 0;
  int32_t voiceSize = 0;
  void initWithMessageType(int32_t type) override;
  std::string voiceContent() const { return content(); }
  // No caller: kept because a voice message names its content and file under its own names.
  void setVoiceContent(std::string text) { setContent(std::move(text)); }
  const std::string& voiceName() const { return fileName; }
  void setVoiceName(std::string name) { fileName = std::move(name); }
  std::string className() const override { return "SVVoiceMessage"; }
  std::string description() const override;
};

class SVVideoMessage : public SVFileMessage {
 public:
  int64_t videoDuration = 0;
  int32_t videoSize = 0;
  void initWithMessageType(int32_t type) override;
  std::string videoContent() const { return content(); }
  // No caller: kept because a video message names its content and file under its own names.
  void setVideoContent(std::string text) { setContent(std::move(text)); }
  const std::string& videoName() const { return fileName; }
  void setVideoName(std::string name) { fileName = std::move(name); }
  std::string className() const override { return "SVVideoMessage"; }
  std::string description() const override;
};

// One item of a mixed message.
struct SVProtocol1_0Mixture {
  std::string userName, avatar, title, photoUrl, contentUrl, fileName, content, messageID;
  int32_t action = 0, fileSize = 0, type = 0;
  int64_t mediaDuration = 0, ID = 0, userID = 0;
};

class SVMixtureMessage : public SVFileMessage {
 public:
  void initWithMessageType(int32_t type) override;
  // Made empty on first use.
  // No caller: kept because a mixed message hands out its items for editing.
  std::vector<SVProtocol1_0Mixture>& subStructArray() { return subStructArray_; }
  void addSubStructItem(SVProtocol1_0Mixture item) { subStructArray_.push_back(std::move(item)); }
  std::string className() const override { return "SVMixtureMessage"; }

 private:
  std::vector<SVProtocol1_0Mixture> subStructArray_;
};

struct SVTcpUserStatus {
  uint32_t userID = 0;
};

struct SVTcpHttpNotification {
  std::string data;
  std::string messageID, messageTitle, description, time, sendUserInfo, receiveUserInfo, messageURL;
  int32_t messageType = 0;
};
