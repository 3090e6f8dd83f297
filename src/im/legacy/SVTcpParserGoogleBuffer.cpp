/*
 * Turns an outgoing packet into payload bytes by switching on its command and sub type, and passes
 * an incoming payload to one handler chosen by command. Neither direction keeps state, so calls do
 * not depend on each other. Outgoing commands without a case of their own go on to plain protobuf
 * serialisation, while incoming ones without a case are dropped.
 */
#include "im/legacy/SVTcpParserGoogleBuffer.h"

#include "im/core/tcp/BigEndian.h"
#include "im/legacy/SVTcpPacket.h"

std::string SVTcpParserGoogleBuffer::parsePacketData(const SVTcpPacket& packet) {
  switch (packet.mainType()) {
    case 102:
      return serverEnterRequest(packet);
    case 100:
      switch (packet.subType()) {
        case 1: return startUploadFileRequest(packet);
        case 2: return uploadFileblockRequest(packet);
        case 3: return uploadFileFinishedRequest(packet);
        default: return {};
      }
    // Both commands share one rule: sub type 0 goes to the builder, and another sub type gives an
    // empty payload without reaching the serialisation below, even if the packet has a model.
    case 105:
    case 111:
      return packet.subType() == 0 ? startDownloadFileRequest(packet) : std::string();
    default:
      break;
  }
  if (!packet.dataModel()) return {};
  std::string payload;
  // The partial form does not fail on unset required fields. An empty result can mean no model, a
  // failed write or a message with nothing set.
  if (!packet.dataModel()->SerializePartialToString(&payload)) return {};
  return payload;
}

std::string SVTcpParserGoogleBuffer::serverEnterRequest(const SVTcpPacket&) { return {}; }
std::string SVTcpParserGoogleBuffer::startUploadFileRequest(const SVTcpPacket&) { return {}; }
std::string SVTcpParserGoogleBuffer::uploadFileblockRequest(const SVTcpPacket&) { return {}; }
std::string SVTcpParserGoogleBuffer::uploadFileFinishedRequest(const SVTcpPacket&) { return {}; }
std::string SVTcpParserGoogleBuffer::startDownloadFileRequest(const SVTcpPacket&) { return {}; }

void SVTcpParserGoogleBuffer::parseBufferData(std::string_view payload, const std::shared_ptr<SVTcpPacket>& packet) {
  switch (packet->mainType()) {
    case 101: parseStartUploadfileResponse(payload, packet); break;
    case 106: parseDownloadfileResponse(payload, packet); break;
    case 107: parseDownloadFileBodyResponse(payload, packet); break;
    case 112: parseDownloadThumbnailFileResponse(payload, packet); break;
    case 121: parseServiceAddressResponse(payload, packet); break;
    case 1001: parseUserConnectResponse(payload, packet); break;
    case 1002: parseUSerForceLogout(payload, packet); break;
    case 1004: parseUserStatusChangeResponse(payload, packet); break;
    case 1007: parseUserCommendResponse(payload, packet); break;
    case 2003: parseSendMessageResponse(payload, packet); break;
    case 2004: parseTranceMessageResponse(payload, packet); break;
    case 2010: parseAPNSettingResponse(payload, packet); break;
    case 3300: parseOfflineMessageResponse(payload, packet); break;
    default: break;  // 103 among others: no handler
  }
}

uint32_t SVTcpParserGoogleBuffer::subTypeFormData(std::string_view data) {
  // Bytes past the fourth are ignored: 00 00 01 02 09 gives 258.
  if (data.size() < 4) return 0;
  return im::readBigEndian(data.data(), 4);
}
