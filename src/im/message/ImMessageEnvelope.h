#pragma once

// ImMessageEnvelope: the IM fields of one message, the same in a chat model
// (SVMessageModel), a save request (SVSaveMessage) and a server push
// (SVTranspondMessage), with one integer type per field wherever it appears.
// Ids and kinds are kept as the client's models keep them, signed 32-bit; the
// wire's unsigned 32-bit values are converted where a message is read or
// written and come back unchanged. The acceptors are the wire's user ids.
//
// A plain value.

#include <cstdint>
#include <vector>

struct ImMessageEnvelope {
  static constexpr std::int32_t kDefaultVersion = 1;

  std::int32_t messageType = 0;
  std::vector<std::uint32_t> acceptors;
  std::int32_t groupID = 0;
  std::int32_t groupType = 0;
  std::int32_t fromAppID = 0;
  std::int32_t toAppID = 0;
  std::int32_t fromUserID = 0;
  std::int32_t fromTerminalType = 0;
  std::int32_t version = kDefaultVersion;
};
