/*
 * Splits and joins file references and turns file keys into local paths. Both functions that place
 * a key below a folder ask relativePathForKey first and give nothing when it refuses the key.
 * Nothing here touches the disk: only strings and paths are computed, and making the folders is
 * left to the caller.
 */
#include "im/file/FileReference.h"

#include <fmt/format.h>

#include "foundation/files/SafePathName.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"

namespace fs = std::filesystem;

std::optional<FileReference> FileReference::parse(std::string_view reference) {
  const size_t colon = reference.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const size_t bar = reference.find('|', colon + 1);
  if (bar == std::string_view::npos) return std::nullopt;
  FileReference result;
  result.host = std::string(reference.substr(0, colon));
  uint64_t port = 0;
  for (char c : reference.substr(colon + 1, bar - colon - 1)) {
    // Digits count up to the first other character, so "80x" gives 80 and an empty port gives 0.
    // The bound is tested before multiplying, which keeps the 64-bit value far from overflow
    // however many digits follow.
    if (c < '0' || c > '9' || port > 0xFFFFFFFFu) break;
    port = port * 10 + static_cast<uint64_t>(c - '0');
  }
  result.port = static_cast<uint16_t>(port);
  result.key = std::string(reference.substr(bar + 1));
  return result;
}

std::string FileReference::format(std::string_view host, uint32_t port, std::string_view key) {
  return fmt::format("{}:{}|{}", host, port, key);
}

std::optional<fs::path> FileReference::relativePathForKey(std::string_view key) {
  return SafePathName::relativePath(key);
}

std::optional<fs::path> FileReference::pathInFolder(const fs::path& folder, std::string_view key) {
  auto relative = relativePathForKey(key);
  if (!relative) return std::nullopt;
  return folder / *relative;
}

fs::path FileReference::mediaCacheFolder(uint32_t userId) {
  return rt::Home::shared().documents() / "mediaCache" / std::to_string(userId);
}

std::optional<FileReference::MediaCachePlace> FileReference::mediaCachePlace(uint32_t userId, std::string_view key,
                                                                                 bool hashedName) {
  auto relative = relativePathForKey(key);
  if (!relative) return std::nullopt;
  const fs::path userFolder = mediaCacheFolder(userId);
  const size_t firstSlash = key.find('/');
  const size_t secondSlash = firstSlash == std::string_view::npos ? firstSlash : key.find('/', firstSlash + 1);
  MediaCachePlace place;
  // With two or more slashes the folder stops before the second one: "a/b/c/d.jpg" gives the
  // folder a/b, although the unhashed file lies in a/b/c. With one slash, as in "a/d.jpg", the
  // folder is the key's parent, a.
  if (secondSlash != std::string_view::npos) {
    place.folder = userFolder / fs::path(std::string(key.substr(0, secondSlash)));
  } else {
    place.folder = relative->has_parent_path() ? userFolder / relative->parent_path() : userFolder;
  }
  place.file = hashedName ? userFolder / rt::md5Hex(key) : userFolder / *relative;
  return place;
}
