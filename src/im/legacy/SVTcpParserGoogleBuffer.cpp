#include "im/legacy/SVTcpParserGoogleBuffer.h"

#include "im/core/tcp/BigEndian.h"
#include "im/legacy/SVTcpPacket.h"

std::string SVTcpParserGoogleBuffer::parsePacketData(const SVTcpPacket& packet) {
  switch (packet.mainType()) {
    case 100:  // upload start, block and finish requests
    case 102:  // server enter request
    case 105:  // download requests
    case 111:
      return {};
    default:
      break;
  }
  if (!packet.dataModel()) return {};
  std::string payload;
  if (!packet.dataModel()->SerializePartialToString(&payload)) return {};
  return payload;
}

void SVTcpParserGoogleBuffer::parseBufferData(std::string_view /*payload*/,
                                              const std::shared_ptr<SVTcpPacket>& /*packet*/) {
  // The replies of this stack (101, 106, 107, 112, 121, 1001, 1002, 1004,
  // 1007, 2003, 2004, 2010, 3300) have handlers that read nothing; a received
  // packet keeps only its header numbers.
}

uint32_t SVTcpParserGoogleBuffer::subTypeFormData(std::string_view data) {
  if (data.size() < 4) return 0;
  return im::readBigEndian(data.data(), 4);
}
