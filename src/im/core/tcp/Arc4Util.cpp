/*
 * Runs bytes through RC4 under a key picked by type number. The text form reduces its input to
 * bytes and goes through the data form, which looks up the key and calls a file-local routine.
 * That routine takes its cipher from a process-wide value and its context from the calling thread,
 * so calls on different threads share no changing state. Where there is no key or no cipher, the
 * input comes back as it was.
 */
#include "im/core/tcp/Arc4Util.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/text/Utf16.h"
#include "proto/ServerAddress.h"

namespace {

// The RC4 implementation, fetched once. A deliberately leaked process-wide
// value: it holds nothing that a test could change.
const EVP_CIPHER* rc4Cipher() {
  static const EVP_CIPHER* cipher = [] () -> const EVP_CIPHER* {
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    if (context && OSSL_PROVIDER_load(context, "legacy")) {
      if (EVP_CIPHER* found = EVP_CIPHER_fetch(context, "RC4", nullptr)) return found;
    }
    rt::Log::error("RC4 is not available from OpenSSL's legacy provider; IM data passes unenciphered");
    return nullptr;
  }();
  return cipher;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::string rc4(std::string_view key, std::string_view data) {
  const EVP_CIPHER* cipher = rc4Cipher();
  if (!cipher || data.empty()) return std::string(data);
  thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  std::string out(data.size(), '\0');
  int written = 0;
  // OpenSSL's RC4 assumes a 16-byte key, so the cipher is chosen first, then the length set, then
  // the key given; this also restarts the stream on a reused context.
  const bool ok = EVP_EncryptInit_ex2(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) == 1 &&
                  EVP_EncryptInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                      nullptr, nullptr) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                                    reinterpret_cast<const unsigned char*>(data.data()),
                                    static_cast<int>(data.size())) == 1;
  if (!ok || static_cast<size_t>(written) != data.size()) {
    rt::Log::error("RC4 failed on {} bytes", data.size());
    return std::string(data);
  }
  return out;
}

}  // namespace

uint8_t Arc4Util::getArc4PasswordType() { return 0; }

std::optional<std::string> Arc4Util::getArc4Password(uint8_t type) {
  switch (type) {
    case 0: return "Qm7Rt2Wx9Lp4Kc8Zn3Vb";
    case 1: return "Hy6Fd1Js5Ng0Tw7Ue2Ra";
    case 2: return "Pk3#Lo8!Mz2@Xc5$Vq9%";
    default: return std::nullopt;
  }
}

std::string Arc4Util::encodeArc4_data(std::string_view data, uint8_t type) {
  const auto key = getArc4Password(type);
  if (!key) return std::string(data);
  return rc4(*key, data);
}

std::string Arc4Util::encodeArc4(std::string_view text, uint8_t type) {
  // Without this check a type with no key would still lose the high byte of each unit below.
  if (!getArc4Password(type)) return std::string(text);
  const std::u16string units = rt::toUtf16(text);
  std::string bytes;
  bytes.reserve(units.size());
  // U+4E2D, for example, goes in as 0x2D, so deciphering cannot bring its high byte back.
  for (char16_t unit : units) bytes.push_back(static_cast<char>(unit & 0xFF));
  return wire::ServerAddress::latin1Text(encodeArc4_data(bytes, type));
}
