#pragma once

// The property the frame-parser fuzzer checks, shared with the regression test
// that replays the inputs it kept: an arbitrary byte stream, fed in reads of
// the size its first byte picks, never crashes the parser; the buffer never
// waits on more than one frame below the length limit; every frame cut
// encodes back to a frame that cuts to the same header numbers. Answers false
// on a broken property.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"

namespace frame_fuzz {

// Small, so that the length cap is reached often.
inline constexpr uint32_t kMaxFrameLength = 64 * 1024;

inline bool reencodes(const SVCoreParser::Frame& frame) {
  auto packet = SVCoreParser::packetFromFrame(frame);
  if (packet->mainType() != frame.mainType) return false;
  packet->setEncryptType(frame.encryptType);
  auto again = SVCoreParser::encodeFrame(*packet);
  if (!again.ok()) return false;  // a decoded message has its required fields
  size_t consumed = 0;
  int frames = 0;
  bool same = true;
  auto status = SVCoreParser::cutFrames(*again, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                        [&](const SVCoreParser::Frame& f) {
                                          ++frames;
                                          same = same && f.mainType == frame.mainType &&
                                                 f.sessionID == frame.sessionID &&
                                                 f.autoNumber == frame.autoNumber && f.version == frame.version;
                                        });
  return status.ok() && frames == 1 && same && consumed == again->size();
}

inline bool feedFrameStream(std::string_view input) {
  if (input.empty()) return true;
  const size_t readSize = 1 + static_cast<uint8_t>(input[0]) % 64;
  std::string_view stream = input.substr(1);
  std::string buffer;
  bool holds = true;
  bool failed = false;
  while (!stream.empty() && !failed && holds) {
    const size_t n = std::min(readSize, stream.size());
    buffer.append(stream.substr(0, n));
    stream.remove_prefix(n);
    size_t consumed = 0;
    const rt::Status status = SVCoreParser::cutFrames(buffer, kMaxFrameLength, consumed,
                                                      [&](const SVCoreParser::Frame& f) { holds = holds && reencodes(f); });
    if (consumed > buffer.size()) return false;
    buffer.erase(0, consumed);
    failed = !status.ok();
    if (!failed && buffer.size() >= kMaxFrameLength) return false;
  }
  return holds;
}

}  // namespace frame_fuzz
