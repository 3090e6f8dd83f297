#pragma once

// Arc4Util: the stream cipher of the IM protocol, RC4 under one of three
// built-in keys chosen by an encryption type. It enciphers every frame header,
// the login password and the server addresses of the entry host's replies.
// The cipher starts afresh on every call, so enciphering and deciphering are
// the same call. Class operations only; thread-safe.
//
// RC4 comes from OpenSSL's legacy provider, loaded into a library context of
// its own. Types without a key (anything but 0, 1, 2; 16 means no encryption)
// give the data back unchanged, as does a library without RC4 (logged once).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Arc4Util {
 public:
  static constexpr uint8_t kNoEncryption = 16;

  // The type the client uses for everything it enciphers: 0.
  static uint8_t getArc4PasswordType();
  // The key of types 0, 1 and 2; none for any other type.
  static std::optional<std::string> getArc4Password(uint8_t type);
  // Text of the same length in UTF-16 units: each unit's low 8 bits run
  // through the cipher, giving ISO Latin-1 characters (stored as UTF-8).
  // No caller: kept because the cipher offers a text form beside the data form.
  static std::string encodeArc4(std::string_view text, uint8_t type);
  // Bytes of the same length.
  static std::string encodeArc4_data(std::string_view data, uint8_t type);
};
