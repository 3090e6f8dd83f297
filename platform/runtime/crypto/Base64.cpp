/*
 * Converts between bytes and Base64 text with one OpenSSL block call each way. The code around the
 * calls sizes the buffers, keeps lengths within the int that OpenSSL takes, checks the form before
 * decoding and trims the padding bytes afterwards.
 */
#include "platform/runtime/crypto/Base64.h"

#include <openssl/evp.h>

#include <limits>

namespace rt {
namespace {

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  // Input whose encoding would exceed an int gives "", the same answer as for empty input.
  if (bytes.size() > std::numeric_limits<int>::max() / 4 * 3) return "";
  // Four bytes need 4 * ((4 + 2) / 3) = 8 characters. OpenSSL's closing NUL lands on the string's
  // own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  // EVP_DecodeBlock skips white space and reads "=" anywhere; check the form first.
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i + padding < text.size(); ++i) {
    if (!isAlphabet(text[i])) return std::nullopt;
  }
  // For "QQ==" the buffer has 3 bytes, written is 3 and padding 2, which leaves the single byte
  // "A".
  std::string out(text.size() / 4 * 3, '\0');
  if (text.empty()) return out;
  int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // The block decoder counts the padded bytes too.
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}

}  // namespace rt
