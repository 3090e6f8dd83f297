#pragma once

// RefusedFrame: what a connection learned of a frame it refused for its
// length before closing: the command id of its header, the length it
// announced and the first bytes of its payload (up to
// SVCoreParser::kRefusedHeadLength). The payload head is unchecked, since the
// checksum covers bytes that are never read; it serves only to name what was
// refused (the first message of an offline page, say). A plain value.

#include <cstdint>
#include <string>

struct RefusedFrame {
  uint32_t mainType = 0;
  uint32_t length = 0;
  std::string payloadHead;
};
