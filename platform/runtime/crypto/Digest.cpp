/*
 * Computes MD5 digests of memory or of a file's content, both rendered by hexText(). The answer is
 * an empty string when OpenSSL cannot provide MD5.
 */
#include "platform/runtime/crypto/Digest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace rt {
namespace {

std::string hexText(const unsigned char* digest, unsigned int size, bool upper) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // High half first, so the byte 0x4F becomes "4f" and keeps its leading zero when below 0x10.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace

std::string md5Hex(std::string_view bytes, bool upper) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return "";
  return hexText(digest, size, upper);
}

std::string md5HexOfFile(const std::filesystem::path& path, bool upper) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return "";
  std::ifstream file(path, std::ios::binary);
  std::array<char, 64 * 1024> chunk{};
  // The last, short read puts the stream in a failed state but still reports its bytes through
  // gcount(), so they are hashed before the loop ends. A file of 150000 bytes is hashed as 65536,
  // 65536 and 18928.
  while (file) {
    file.read(chunk.data(), chunk.size());
    if (file.gcount() > 0) EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<size_t>(file.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return "";
  return hexText(digest, size, upper);
}

}  // namespace rt
