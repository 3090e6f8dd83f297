#pragma once

// SVTcpPacket: one frame of the older TCP stack in memory: the header numbers
// and the protobuf message whose encoding is the payload. Shared, made by
// packetWithType(); a plain value with no thread rules of its own. Nothing
// here fails.

#include <cstdint>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"

class SVTcpPacket : public rt::Object {
 public:
  static std::shared_ptr<SVTcpPacket> packetWithType(uint32_t mainType, uint32_t subType);
  void initWithType(uint32_t mainType, uint32_t subType);

  uint32_t mainType() const { return mainType_; }
  uint32_t subType() const { return subType_; }
  void setSubType(uint32_t subType) { subType_ = subType; }
  uint8_t encryptType() const { return encryptType_; }
  void setEncryptType(uint8_t encryptType) { encryptType_ = encryptType; }
  int32_t version() const { return version_; }
  void setVersion(int32_t version) { version_ = version; }
  int16_t sessionID() const { return sessionID_; }
  void setSessionID(int16_t sessionID) { sessionID_ = sessionID; }
  int16_t random() const { return random_; }
  void setRandom(int16_t random) { random_ = random; }
  int32_t checkout() const { return checkout_; }
  void setCheckout(int32_t checkout) { checkout_ = checkout; }
  const rt::Json& dictionaryData() const { return dictionaryData_; }
  // No caller: kept because a packet's dictionary may be set by whoever builds one.
  void setDictionaryData(rt::Json data) { dictionaryData_ = std::move(data); }
  const std::shared_ptr<google::protobuf::Message>& dataModel() const { return dataModel_; }
  void setDataModel(std::shared_ptr<google::protobuf::Message> model) { dataModel_ = std::move(model); }

  std::string className() const override { return "SVTcpPacket"; }
  std::string description() const override;

 private:
  uint32_t mainType_ = 0;
  uint32_t subType_ = 0;  // never on the wire
  uint8_t encryptType_ = 1;
  int32_t version_ = 1;
  int16_t sessionID_ = 0;
  int16_t random_ = 0;
  int32_t checkout_ = 0;
  rt::Json dictionaryData_;  // null: the codec never fills it
  std::shared_ptr<google::protobuf::Message> dataModel_;
};
