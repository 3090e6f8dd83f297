#pragma once

// The property the session-road fuzzer checks, shared with the test that
// replays its corpus: after a successful session check, a stream is cut into
// frames by the client's own parser (reads of the size the first input byte
// picks) and every frame goes to each module
// that rides an authenticated connection (server push, user status, message
// store) on its module queue, as the socket hands them over. Nothing may
// crash, leak or trip a sanitizer, and the parser's buffer never waits on more
// than one frame below its length limit. Answers false on a broken property.
//
// The first byte's top bit picks what follows: set, the rest is the stream's
// bytes as they are; clear, the rest is records of a command pick (1 byte, an
// index into kCommands, 255 taking the next 2 bytes as the command) and a
// payload (2-byte big-endian length, then the bytes), each framed with a
// valid head and checksum, so that mutated payloads reach the modules.

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/core/tcp/SocketDelegate.h"
#include "im/module/message/SVMessageModule.h"
#include "im/module/push/SVNotificationModule.h"
#include "im/module/user/SVUserModule.h"
#include "proto/SessionCheck.pb.h"
#include "proto/WireValues.h"

namespace session_fuzz {

inline constexpr uint32_t kMaxFrameLength = 256 * 1024;

// The commands an authenticated stream carries to the client.
inline constexpr uint32_t kCommands[] = {2002, 2003, 2009, 121, 1, 2, 4001, 5001, 5003, 5005, 5007, 5009, 5011,
                                         2501, 2503, 2505, 2508, 1002, 1001, 2004};

// The stream bytes the records of a structured input frame into.
inline std::string framedRecords(std::string_view records) {
  std::string stream;
  while (!records.empty()) {
    uint32_t command = kCommands[static_cast<uint8_t>(records[0]) % std::size(kCommands)];
    const bool explicitCommand = static_cast<uint8_t>(records[0]) == 255;
    records.remove_prefix(1);
    if (explicitCommand) {
      if (records.size() < 2) break;
      command = static_cast<uint32_t>(static_cast<uint8_t>(records[0])) << 8 | static_cast<uint8_t>(records[1]);
      records.remove_prefix(2);
    }
    if (records.size() < 2) break;
    const size_t length =
        std::min<size_t>(static_cast<size_t>(static_cast<uint8_t>(records[0])) << 8 | static_cast<uint8_t>(records[1]),
                         records.size() - 2);
    records.remove_prefix(2);
    auto packet = SVCorePacket::packetWithType(command);
    packet->setSessionID(7);
    stream += SVCoreParser::frameWithPayload(*packet, records.substr(0, length));
    records.remove_prefix(length);
  }
  return stream;
}

// The stream and the modules on it; the fuzzer keeps one for every input
// (making them costs threads), a test makes one per input.
struct SessionRoad {
  std::shared_ptr<SVCoreStream> stream = SVCoreStream::create();
  std::vector<std::shared_ptr<SVCoreModule>> modules = {SVNotificationModule::create(), SVUserModule::create(),
                                                        SVMessageModule::create()};
};

inline bool feedAuthenticatedStream(SessionRoad& road, std::string_view input) {
  if (input.empty()) return true;
  const auto& stream = road.stream;
  const auto& modules = road.modules;
  auto check = SVCorePacket::packetWithType(wire::value(wire::CommandId::SessionCheckAck));
  auto ack = std::make_shared<wire::sessionCheckAck>();
  ack->set_dwresult(0);
  check->setDataModel(ack);
  check->setSessionID(7);
  for (const auto& module : modules) {
    SocketDelegate& delegate = *module;
    module->moduleQueue()->sync([&] { delegate.svSocketDidAuthenticate(stream, check); });
  }

  const auto first = static_cast<uint8_t>(input[0]);
  const size_t readSize = 1 + first % 128;
  const std::string framed = (first & 0x80) != 0 ? std::string() : framedRecords(input.substr(1));
  std::string_view rest = (first & 0x80) != 0 ? input.substr(1) : std::string_view(framed);
  std::string buffer;
  bool holds = true;
  while (!rest.empty() && holds) {
    const size_t n = std::min(readSize, rest.size());
    buffer.append(rest.substr(0, n));
    rest.remove_prefix(n);
    size_t consumed = 0;
    const rt::Status status =
        SVCoreParser::cutFrames(buffer, kMaxFrameLength, consumed, [&](const SVCoreParser::Frame& frame) {
          auto packet = SVCoreParser::packetFromFrame(frame);
          for (const auto& module : modules) {
            SocketDelegate& delegate = *module;
            module->moduleQueue()->sync([&] { delegate.svSocketDidReceivePacket(stream, packet); });
          }
        });
    if (consumed > buffer.size()) return false;
    buffer.erase(0, consumed);
    if (!status.ok()) break;  // the socket closes the connection here
    holds = buffer.size() < kMaxFrameLength;
  }
  // Whatever the modules queued for their listeners runs before they go.
  for (const auto& module : modules) module->moduleQueue()->sync([] {});
  return holds;
}

inline bool feedAuthenticatedStream(std::string_view input) {
  SessionRoad road;
  return feedAuthenticatedStream(road, input);
}

}  // namespace session_fuzz
