#pragma once

// Bytes in tests are written as hexadecimal pairs separated by spaces
// ("08 00 1A 02"), the way the wire format's examples are given.

#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "proto/WireMessage.h"

namespace wire_test {

inline std::string bytes(std::string_view hex) {
  if (hex.empty()) return {};
  std::string out(hex.size() / 2 + 1, '\0');
  size_t length = 0;
  if (OPENSSL_hexstr2buf_ex(reinterpret_cast<unsigned char*>(out.data()), out.size(), &length,
                            std::string(hex).c_str(), ' ') != 1) {
    throw std::invalid_argument("bad hex in test: " + std::string(hex));
  }
  out.resize(length);
  return out;
}

inline std::string hex(std::string_view data) {
  if (data.empty()) return {};
  std::string out(data.size() * 3, '\0');
  size_t length = 0;
  OPENSSL_buf2hexstr_ex(out.data(), out.size(), &length, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<long>(data.size()), ' ');
  out.resize(length - 1);  // the terminating zero
  return out;
}

// The message's encoding in hexadecimal. The encoding must also decode back to
// an equal message; either failure fails the test.
inline std::string encodedHex(const google::protobuf::Message& message) {
  auto result = wire::WireMessage::encode(message);
  EXPECT_TRUE(result.ok()) << result.status().toString();
  if (!result.ok()) return "<failed>";
  std::unique_ptr<google::protobuf::Message> decoded(message.New());
  rt::Status status = wire::WireMessage::decodeInto(*result, *decoded);
  EXPECT_TRUE(status.ok()) << message.GetTypeName() << ": " << status.toString();
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(message, *decoded)) << message.GetTypeName();
  return hex(*result);
}

}  // namespace wire_test
