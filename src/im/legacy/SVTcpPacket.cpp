/*
 * Makes packets with their two types and a fresh random number, and prints them; other fields keep
 * their defaults until a setter changes them.
 */
#include "im/legacy/SVTcpPacket.h"

#include <fmt/format.h>

#include "platform/runtime/crypto/Random.h"

std::shared_ptr<SVTcpPacket> SVTcpPacket::packetWithType(uint32_t mainType, uint32_t subType) {
  auto packet = std::make_shared<SVTcpPacket>();
  packet->initWithType(mainType, subType);
  return packet;
}

void SVTcpPacket::initWithType(uint32_t mainType, uint32_t subType) {
  mainType_ = mainType;
  subType_ = subType;
  // Keeps the low 16 bits, reinterpreted as signed: 0xFFFF becomes -1, so negative values are
  // normal.
  random_ = static_cast<int16_t>(rt::randomUInt32() & 0xFFFF);
}

std::string SVTcpPacket::description() const {
  return fmt::format("<{}: 0x{:x}; mainType: {}; subType: {}  sessionID: {} random: {} checkout: {} dictionaryData:{}>",
                     className(), reinterpret_cast<uintptr_t>(this), mainType_, subType_, sessionID_, random_,
                     checkout_, dictionaryData_.is_null() ? std::string("(null)") : dictionaryData_.dump());
}
