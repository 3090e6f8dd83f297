#pragma once

// SVTcpParserGoogleBuffer: the parser class the older channel uses. It writes
// a packet's protobuf message as the payload, except for the file-service
// commands (100, 102, 105, 111), whose request builders build nothing, and
// routes a received payload by command id to handlers that keep nothing of it.
// Thread and failure rules are SVTcpParser's.

#include <cstdint>
#include <string>
#include <string_view>

#include "im/legacy/SVTcpParser.h"

class SVTcpParserGoogleBuffer : public SVTcpParser {
 public:
  std::string parsePacketData(const SVTcpPacket& packet) override;
  void parseBufferData(std::string_view payload, const std::shared_ptr<SVTcpPacket>& packet) override;
  // The first four bytes as a big-endian sub type; 0 when there are fewer.
  static uint32_t subTypeFormData(std::string_view data);
  std::string className() const override { return "SVTcpParserGoogleBuffer"; }
};
