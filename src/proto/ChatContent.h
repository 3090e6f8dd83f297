#pragma once

// ChatContent: a chat message's content as the wire carries it, the
// KelpaMsgContent envelope together with the body message its content type
// names (TextInfo for Text, MediaInfo for Image, Audio and Video, ...).
//
// encode() builds the body's bytes into messageData and encodes the envelope;
// decode() does the reverse and gives nothing for a content type that carries
// no body. A value type; the static operations are thread-safe. Failures are
// rt::Status values: those of WireMessage for bytes and missing fields, and
// the domain kDomain for a content type without a body or a body of the wrong
// message type.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/core/Status.h"
#include "proto/MsgContent.pb.h"
#include "proto/WireValues.h"

namespace wire {

class ChatContent {
 public:
  using Body = std::variant<TextInfo, MediaInfo, ArticleList, Location, MusicInfo, LinkInfo, Event,
                            Card, WorkNotice>;

  static constexpr std::string_view kDomain = "ChatContent";
  enum Code : long { NoBody = 1, WrongBody = 2 };

  // Whether a content type carries a body; 4, 11, 12, negative values and
  // values above 14 do not.
  static bool hasBody(int32_t contentType);

  // The envelope's bytes: contentType, title, description, msgResource and
  // messageData are all set, empty texts included, so all go on the wire.
  static rt::Result<std::string> encode(ContentType contentType, const Body& body,
                                        std::string_view title, std::string_view description,
                                        std::string_view msgResource);

  // The envelope and its body. Fails when the bytes are no complete envelope,
  // the content type has no body, or messageData is not protobuf.
  static rt::Result<ChatContent> decode(std::string_view bytes);

  const KelpaMsgContent& envelope() const { return envelope_; }
  ContentType contentType() const { return static_cast<ContentType>(envelope_.contenttype()); }
  const Body& body() const { return body_; }
  // The body as T, or null when it is of another type.
  template <typename T>
  const T* bodyAs() const {
    return std::get_if<T>(&body_);
  }

 private:
  ChatContent(KelpaMsgContent envelope, Body body)
      : envelope_(std::move(envelope)), body_(std::move(body)) {}

  KelpaMsgContent envelope_;
  Body body_;
};

}  // namespace wire
