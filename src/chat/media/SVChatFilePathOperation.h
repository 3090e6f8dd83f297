#pragma once

// SVChatFilePathOperation: which local file shows a chat picture. A received
// picture is cached as "mediaCache/<uid>/<MD5 of its key>" (relative to
// Documents); the big picture of a message is its full-size file unless that
// is over 5 MiB, when the thumbnail (own message) or the stored name
// (received) stands in. Stateless; any thread.

#include <cstdint>
#include <optional>
#include <string>

class MessageData;

class SVChatFilePathOperation {
 public:
  static constexpr std::uintmax_t kBigImageLimit = 5 * 1024 * 1024;

  static std::optional<std::string> getMediaImageCachePath(const std::optional<std::string>& reference);
  static std::optional<std::string> getBigImagePathWithMessage(const MessageData& message);
};
