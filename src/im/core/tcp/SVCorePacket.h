#pragma once

// SVCorePacket: one IM packet, sent or received: a command id (the ids are
// wire::CommandId), the header numbers of its frame and, for most commands, one
// protobuf message as payload. One instance per frame; it is not reused.
//
// Made by whoever sends (a module, the socket's session check) or by the frame
// parser for what arrives, and handed on by shared_ptr. Not synchronised: a
// packet is filled on one queue before it is handed over and only read after.
// A received packet is made by the frame parser with its message in the same
// allocation (see setInlineDataModel), so it must be owned by a shared_ptr.

#include <cstdint>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "platform/runtime/core/Object.h"

class SVCorePacket : public rt::Object {
 public:
  // A new packet of the command: version 1, encryption type 0, session id 0, a
  // random sequence number and no payload.
  static std::shared_ptr<SVCorePacket> packetWithType(uint32_t mainType);
  void initWithType(uint32_t mainType);

  uint32_t mainType() const { return mainType_; }
  void setMainType(uint32_t mainType) { mainType_ = mainType; }
  uint32_t version() const { return version_; }
  void setVersion(uint32_t version) { version_ = version; }
  uint8_t encryptType() const { return encryptType_; }
  void setEncryptType(uint8_t encryptType) { encryptType_ = encryptType; }
  uint16_t sessionID() const { return sessionID_; }
  void setSessionID(uint16_t sessionID) { sessionID_ = sessionID; }
  uint16_t autoNumber() const { return autoNumber_; }
  void setAutoNumber(uint16_t autoNumber) { autoNumber_ = autoNumber; }

  // The payload; one held inline is handed out sharing the packet.
  std::shared_ptr<google::protobuf::Message> dataModel() const;
  // The same without taking a reference; valid while the packet lives.
  const google::protobuf::Message* dataModelPointer() const { return inline_ ? inline_ : dataModel_.get(); }
  void setDataModel(std::shared_ptr<google::protobuf::Message> dataModel) {
    dataModel_ = std::move(dataModel);
    inline_ = nullptr;
  }
  // The payload as the given class, or nullptr when there is none or it is of
  // another class.
  template <typename T>
  std::shared_ptr<T> dataModelAs() const {
    return std::dynamic_pointer_cast<T>(dataModel());
  }

  std::string className() const override { return "SVCorePacket"; }
  // "{SVCorePacket {...}}" with the five header numbers; for log lines.
  std::string description() const override;

 protected:
  // A message that is a member of the packet's own subclass (one allocation
  // for both per received frame); null for none.
  void setInlineDataModel(google::protobuf::Message* message) {
    dataModel_.reset();
    inline_ = message;
  }

 private:
  uint32_t mainType_ = 0;
  uint32_t version_ = 1;
  uint8_t encryptType_ = 0;
  uint16_t sessionID_ = 0;
  uint16_t autoNumber_ = 0;
  std::shared_ptr<google::protobuf::Message> dataModel_;
  google::protobuf::Message* inline_ = nullptr;
};
