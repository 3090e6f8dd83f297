#pragma once

// WireMessage: encoding and decoding of IM wire messages with the two failures
// the IM core reports: "UninitializedMessage" when a required field is missing
// at any depth, "InvalidProtocolBuffer" when bytes are not protobuf. A message
// that fails either way yields no bytes or no message.
//
// Stateless and thread-safe. Failures come back as rt::Status in the domain
// kDomain with the failure's name as message; nothing throws.

#include <google/protobuf/message_lite.h>

#include <string>
#include <string_view>

#include "platform/runtime/core/Status.h"

namespace wire {

class WireMessage {
 public:
  static constexpr std::string_view kDomain = "WireMessage";
  static constexpr std::string_view kUninitializedMessage = "UninitializedMessage";
  static constexpr std::string_view kInvalidProtocolBuffer = "InvalidProtocolBuffer";
  enum Code : long { Uninitialized = 1, InvalidBytes = 2 };

  // OK when every required field is present, in embedded messages too;
  // the check a message passes before it is attached to a packet.
  static rt::Status checkComplete(const google::protobuf::MessageLite& message);

  // The message's bytes: present fields in number order, then the fields kept
  // unrecognised from decoding.
  static rt::Result<std::string> encode(const google::protobuf::MessageLite& message);

  // Replaces `message` with the decoded bytes. Undeclared fields, and declared
  // numbers with another wire type, are kept and written again on encoding.
  // An end-group tag ends the message.
  static rt::Status decodeInto(std::string_view bytes, google::protobuf::MessageLite& message);

  template <typename T>
  static rt::Result<T> decode(std::string_view bytes) {
    T message;
    rt::Status status = decodeInto(bytes, message);
    if (!status.ok()) return status;
    return message;
  }

  static rt::Status uninitialized();
  static rt::Status invalid();
};

}  // namespace wire
