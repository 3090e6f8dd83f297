#pragma once

// FileReference: the file-service reference that an upload produces and
// chat messages carry, "host:port|file key", and the one place where a file
// key becomes a local path. A key comes from the wire (a peer's message), so
// it is used as a path only when SafePathName (src/foundation/files) finds it
// a relative path of plain segments; everything else is refused, never
// cleaned up into some other path.
//
// A value type; the static operations are stateless and thread-safe. A
// reference or key that does not fit gives no value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct FileReference {
  std::string host;
  uint16_t port = 0;
  std::string key;

  // "host:port|key": needs a ":" and a "|" after it; the host is the text before
  // the first ":", the port the decimal digits that start the text between it
  // and the first "|" (0 without digits), the key everything after that "|".
  static std::optional<FileReference> parse(std::string_view reference);
  // The reference text of an upload: host, ":", the port in decimal, "|", key.
  static std::string format(std::string_view host, uint32_t port, std::string_view key);
  std::string text() const { return format(host, port, key); }

  // The key as a path below a folder, when it is a safe relative path.
  static std::optional<std::filesystem::path> relativePathForKey(std::string_view key);
  // folder joined with the key, when the key is safe; nothing otherwise.
  static std::optional<std::filesystem::path> pathInFolder(const std::filesystem::path& folder,
                                                           std::string_view key);
  // The downloading user's chat media folder: <home>/Documents/mediaCache/<user id>.
  static std::filesystem::path mediaCacheFolder(uint32_t userId);

  // Where a download of the key goes in the user's media folder. `folder` is
  // the key up to and including its second "/" (a key with fewer keeps its
  // own folder part) below the media folder; `file` is the key itself below
  // the media folder or, with hashedName, the lower-case MD5 hex of the key.
  // Both folders are to be made before the download. Nothing for an unsafe key.
  struct MediaCachePlace {
    std::filesystem::path folder;
    std::filesystem::path file;
  };
  static std::optional<MediaCachePlace> mediaCachePlace(uint32_t userId, std::string_view key, bool hashedName);

  bool operator==(const FileReference&) const = default;
};
