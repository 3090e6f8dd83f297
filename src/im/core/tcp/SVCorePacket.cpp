/*
 * Fills a fresh packet's header defaults, hands out its payload and renders its header numbers for
 * logs. The payload sits either in a shared message or inline in the packet, and the inline one
 * wins when set.
 */
#include "im/core/tcp/SVCorePacket.h"

#include "platform/runtime/core/Json.h"
#include "platform/runtime/crypto/Random.h"

std::shared_ptr<SVCorePacket> SVCorePacket::packetWithType(uint32_t mainType) {
  auto packet = std::make_shared<SVCorePacket>();
  packet->initWithType(mainType);
  return packet;
}

void SVCorePacket::initWithType(uint32_t mainType) {
  mainType_ = mainType;
  version_ = 1;
  encryptType_ = 0;
  sessionID_ = 0;
  autoNumber_ = static_cast<uint16_t>(rt::randomUInt32() & 0xFFFF);
  dataModel_.reset();
  inline_ = nullptr;
}

std::shared_ptr<google::protobuf::Message> SVCorePacket::dataModel() const {
  // Shares the packet's reference count while pointing at the message, so the packet lives as long
  // as a holder of its payload.
  if (inline_) return std::shared_ptr<google::protobuf::Message>(shared_from_this(), inline_);
  return dataModel_;
}

std::string SVCorePacket::description() const {
  rt::Json numbers = {{"mainType", mainType_},
                      {"encryptType", encryptType_},
                      {"version", version_},
                      {"sessionID", sessionID_},
                      {"autoNumber", autoNumber_}};
  return "{" + className() + " " + numbers.dump() + "}";
}
