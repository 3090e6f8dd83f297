#pragma once

// SVTcpParserGoogleBuffer: the parser class the older channel uses. It writes
// a packet's protobuf message as the payload, except for the file-service
// commands (100, 102, 105, 111), whose request builders build nothing, and
// routes a received payload by command id to handlers that keep nothing of it,
// so a received packet holds only its header numbers.
// Thread and failure rules are SVTcpParser's.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "im/legacy/SVTcpParser.h"

class SVTcpParserGoogleBuffer : public SVTcpParser {
 public:
  std::string parsePacketData(const SVTcpPacket& packet) override;
  void parseBufferData(std::string_view payload, const std::shared_ptr<SVTcpPacket>& packet) override;
  // The first four bytes as a big-endian sub type; 0 when there are fewer.
  // No caller: kept because the parser offers it to read a sub type from raw data.
  static uint32_t subTypeFormData(std::string_view data);
  std::string className() const override { return "SVTcpParserGoogleBuffer"; }

  // Request builders of the file-service commands: each builds no payload.
  std::string serverEnterRequest(const SVTcpPacket& packet);
  std::string startUploadFileRequest(const SVTcpPacket& packet);
  std::string uploadFileblockRequest(const SVTcpPacket& packet);
  std::string uploadFileFinishedRequest(const SVTcpPacket& packet);
  std::string startDownloadFileRequest(const SVTcpPacket& packet);

  // Reply handlers, by command: each reads nothing. The last one no command
  // selects.
  using Packet = std::shared_ptr<SVTcpPacket>;
  void parseStartUploadfileResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}    // 101
  void parseDownloadfileResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}       // 106
  void parseDownloadFileBodyResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}   // 107
  void parseDownloadThumbnailFileResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}  // 112
  void parseServiceAddressResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}     // 121
  void parseUserConnectResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}        // 1001
  void parseUSerForceLogout(std::string_view /*payload*/, const Packet& /*packet*/) {}            // 1002
  void parseUserStatusChangeResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}   // 1004
  void parseUserCommendResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}        // 1007
  void parseSendMessageResponse(std::string_view /*payload*/, const Packet& /*pakcet*/) {}        // 2003
  void parseTranceMessageResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}      // 2004
  void parseAPNSettingResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}         // 2010
  void parseOfflineMessageResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}     // 3300
  void parseMandatoryUserLogoutResponse(std::string_view /*payload*/, const Packet& /*packet*/) {}
};
