/*
 * Works out the path, relative to Documents, of the file that shows a chat picture. Own messages
 * choose between two local names by file size, while received ones go through the cache path built
 * from the picture's reference. Nothing is opened or created here; only sizes are read.
 */
#include "chat/media/SVChatFilePathOperation.h"

#include <charconv>
#include <filesystem>

#include "chat/store/MessageData.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"

namespace {

// The size of Documents/<name>; 0 for a missing file.
std::uintmax_t chatPathDocumentSize(const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(rt::Home::shared().documents() / name, ec);
  return ec ? 0 : size;
}

}  // namespace

std::optional<std::string> SVChatFilePathOperation::getMediaImageCachePath(const std::optional<std::string>& reference) {
  if (!reference || reference->find(':') == std::string::npos) return std::nullopt;
  const auto bar = reference->find('|');
  if (bar == std::string::npos) return std::nullopt;
  // Only the part after the first "|" is hashed, so "a:80|k" and "b:81|k" share one cached file
  // for the same user.
  return "mediaCache/" + CurrentUser::currentUserId().value_or("") + "/" + rt::md5Hex(reference->substr(bar + 1));
}

std::optional<std::string> SVChatFilePathOperation::getBigImagePathWithMessage(const MessageData& message) {
  const std::string me = CurrentUser::currentUserId().value_or("");
  // Stays 0 when the id doesn't start with a number, and 0 never counts as the sender below.
  int32_t myId = 0;
  (void)std::from_chars(me.data(), me.data() + me.size(), myId);
  const auto& media = message.chatMsgMediaInfo;
  const std::string& name = media.strMediaName;
  if (message.userId == myId && myId != 0) {
    const std::string suffix = "bigImage";
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      return name;
    }
    if (chatPathDocumentSize(name) <= kBigImageLimit) return name;
    // "x_bigImage" becomes "x_smallImage".
    return name.substr(0, name.size() - suffix.size()) + "smallImage";
  }
  if (media.strMediaUrl.empty()) return std::nullopt;
  const std::string& url = media.strMediaUrl;
  if (url.rfind("http://", 0) == 0) return name;
  const auto cache = getMediaImageCachePath(url);
  if (cache && chatPathDocumentSize(*cache) <= kBigImageLimit) return cache;
  return name;
}
