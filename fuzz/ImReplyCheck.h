#pragma once

// The property the IM reply fuzzer checks, shared with the test that replays
// its corpus: the protobuf replies of the login service, the entry host and
// the file service, cut from a frame and decoded by the client's own parser,
// then read as the client reads them. The first byte picks the reply (its
// value modulo 7: login 1001, server list 9001, file-service query 121,
// upload 101, download 106, file-server entry 103, thumbnail 112); the rest
// is its payload. Each reply decodes or is dropped, never a crash, and:
//   server list: each enciphered address, deciphered as the client does,
//     reads as "host:port" with a host free of ":", and that text reads back
//     as the same address;
//   service query and entry: the address of every key the reply names reads
//     back the same from its "host:port" text;
//   upload: the file key in its reference reads back unchanged, and a key
//     that gets a place in the media folder stays inside it.
// Answers false on a broken property.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "im/file/FileReference.h"
#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/ServerAddress.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/WireValues.h"

namespace im_reply_fuzz {

using wire::CommandId;

inline constexpr CommandId kReplies[] = {CommandId::LoginAck,      CommandId::ServerListAck,
                                         CommandId::FileServiceQueryAck, CommandId::UploadFileAck,
                                         CommandId::DownloadFileAck,     CommandId::FileServerEnterAck,
                                         CommandId::DownloadThumbnailAck};

// The address fields' text as the client reads it.
inline std::string decipher(std::string_view bytes) {
  return wire::ServerAddress::latin1Text(Arc4Util::encodeArc4_data(bytes, Arc4Util::getArc4PasswordType()));
}

inline std::string addressText(const wire::ServerAddress& address) {
  return address.host + ":" + std::to_string(address.port);
}

inline bool readServerList(const wire::getServerListAck& ack) {
  for (const std::string* field :
       {&ack.bytestcpconserver(), &ack.bytesmessagestoretcpserver(), &ack.bytesmessagestorehttpserver()}) {
    auto address = wire::ServerAddress::fromServerListText(decipher(*field));
    if (!address) continue;
    if (address->host.find(':') != std::string::npos) return false;
    if (wire::ServerAddress::fromServerListText(addressText(*address)) != address) return false;
  }
  return true;
}

inline bool readServiceEntry(const wire::ServiceEnterAck& ack) {
  for (const auto& server : ack.servers()) {
    auto address = wire::ServerAddress::findService(ack, server.strkey(), decipher);
    if (!address) continue;
    if (wire::ServerAddress::fromServiceListText(addressText(*address)) != address) return false;
  }
  return true;
}

inline bool readUpload(const wire::UploadFileAck& ack) {
  const std::string& key = ack.strfilekey();
  const std::string reference = FileReference::format("127.0.0.1", 14567, key);
  auto parsed = FileReference::parse(reference);
  if (!parsed || parsed->key != key || parsed->port != 14567 || parsed->host != "127.0.0.1") return false;
  for (bool hashed : {false, true}) {
    auto place = FileReference::mediaCachePlace(7, key, hashed);
    if (!place) continue;
    const auto folder = FileReference::mediaCacheFolder(7).lexically_normal();
    for (const auto& path : {place->folder, place->file}) {
      const auto inside = path.lexically_normal().lexically_relative(folder);
      if (inside.empty() || *inside.begin() == "..") return false;
    }
  }
  return true;
}

inline bool readReply(std::string_view input) {
  if (input.empty()) return true;
  const CommandId command = kReplies[static_cast<unsigned char>(input[0]) % std::size(kReplies)];
  auto head = SVCorePacket::packetWithType(wire::value(command));
  const std::string frame = SVCoreParser::frameWithPayload(*head, input.substr(1));
  size_t consumed = 0;
  std::shared_ptr<SVCorePacket> packet;
  const rt::Status cut = SVCoreParser::cutFrames(frame, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                                 [&](const SVCoreParser::Frame& cutFrame) {
                                                   packet = SVCoreParser::packetFromFrame(cutFrame);
                                                 });
  // A frame the client's own framing made is always cut whole.
  if (!cut.ok() || consumed != frame.size()) return input.size() - 1 > SVCoreParser::kDefaultMaxFrameLength;
  if (!packet) return false;
  if (auto login = packet->dataModelAs<wire::loginAck>()) {
    (void)login->straccesstoken().size();
    return true;
  }
  if (auto list = packet->dataModelAs<wire::getServerListAck>()) return readServerList(*list);
  if (auto entry = packet->dataModelAs<wire::ServiceEnterAck>()) return readServiceEntry(*entry);
  if (auto upload = packet->dataModelAs<wire::UploadFileAck>()) return readUpload(*upload);
  return true;
}

}  // namespace im_reply_fuzz
