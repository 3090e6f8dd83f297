/*
 * Turns the text of an address into a picture job and derives the job's cache names from it. Both
 * names go through oriURL(), which is computed on first use and then kept unless setOriURL
 * replaces it.
 */
#include "common/photo/SVNSURL.h"

#include <cstdint>

#include "platform/runtime/crypto/Digest.h"

namespace {

// A URL needs a scheme ("letters:") and no blank or control character.
bool photoUrlLooksValid(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

std::shared_ptr<SVNSURL> SVNSURL::URLWithString(const std::string& string) {
  if (!photoUrlLooksValid(string)) return nullptr;
  auto url = std::make_shared<SVNSURL>();
  url->absoluteString_ = string;
  return url;
}

const std::string& SVNSURL::oriURL() const {
  // Without a "?" find gives npos and substr keeps the whole text.
  if (!oriURL_) oriURL_ = absoluteString_.substr(0, absoluteString_.find('?'));
  return *oriURL_;
}

void SVNSURL::setOriURL(std::string oriURL) { oriURL_ = std::move(oriURL); }

std::string SVNSURL::keyName() const {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : oriURL()) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Hashes above 2147483647 come out negative: 2166136261 would print as -2128831035.
  return std::to_string(static_cast<std::int32_t>(hash));
}

std::string SVNSURL::fileName() const { return rt::md5Hex(oriURL(), true); }
