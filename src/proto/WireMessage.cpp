#include "proto/WireMessage.h"

#include <google/protobuf/io/coded_stream.h>

#include <climits>

namespace wire {

rt::Status WireMessage::uninitialized() {
  return rt::Status::Error(std::string(kDomain), Uninitialized, std::string(kUninitializedMessage));
}

rt::Status WireMessage::invalid() {
  return rt::Status::Error(std::string(kDomain), InvalidBytes, std::string(kInvalidProtocolBuffer));
}

rt::Status WireMessage::checkComplete(const google::protobuf::MessageLite& message) {
  return message.IsInitialized() ? rt::Status::OK() : uninitialized();
}

rt::Result<std::string> WireMessage::encode(const google::protobuf::MessageLite& message) {
  if (!message.IsInitialized()) return uninitialized();
  std::string bytes;
  if (!message.SerializePartialToString(&bytes)) return invalid();
  return bytes;
}

rt::Status WireMessage::decodeInto(std::string_view bytes, google::protobuf::MessageLite& message) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    message.Clear();
    return invalid();
  }
  // The flat parse is the fast one but refuses bytes that stop at an
  // end-group tag; those (and malformed bytes) take the coded-stream parse,
  // which lets an end-group tag end the message and keeps a zero tag malformed.
  if (!message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    message.Clear();
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
    if (!message.MergePartialFromCodedStream(&input)) return invalid();
    if (!input.ConsumedEntireMessage() && input.LastTagWas(0)) return invalid();
  }
  if (!message.IsInitialized()) return uninitialized();
  return rt::Status::OK();
}

}  // namespace wire
