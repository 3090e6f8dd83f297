// Decodes arbitrary bytes as a server push, as a chat content and as an
// offline-message reply, and the chat contents these carry. Besides not
// crashing, whatever decodes must encode again, and the encoding must decode
// to the same bytes once more.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "proto/ChatContent.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireMessage.h"

namespace {

using wire::ChatContent;
using wire::WireMessage;

void require(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
void checkRoundTrip(const T& message) {
  auto first = WireMessage::encode(message);
  require(first.ok());
  auto again = WireMessage::decode<T>(*first);
  require(again.ok());
  auto second = WireMessage::encode(*again);
  require(second.ok() && *second == *first);
}

void decodeContent(std::string_view bytes) {
  auto content = ChatContent::decode(bytes);
  if (!content.ok()) return;
  checkRoundTrip(content->envelope());
  const auto& envelope = content->envelope();
  auto encoded = ChatContent::encode(content->contentType(), content->body(), envelope.title(),
                                     envelope.description(), envelope.msgresource());
  require(encoded.ok());
  auto again = ChatContent::decode(*encoded);
  require(again.ok() && again->body().index() == content->body().index());
}

}  // namespace

// Debug builds of the generated code log every string field that is not UTF-8;
// the fuzzer produces such fields all the time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  auto push = WireMessage::decode<wire::pushMessageReq>(input);
  if (push.ok()) {
    checkRoundTrip(*push);
    decodeContent(push->bytemessagecontent());
  }

  decodeContent(input);

  auto stored = WireMessage::decode<wire::getMessageAck>(input);
  if (stored.ok()) {
    checkRoundTrip(*stored);
    for (const wire::messageContent& message : stored->messages()) decodeContent(message.bytemsgcontent());
  }
  return 0;
}
