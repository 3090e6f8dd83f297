/*
 * Ties each content type to one alternative of the Body variant and uses that same mapping in both
 * directions. Encoding compares the mapped index with the body it was given, then serialises the
 * body and wraps those bytes in the envelope. Decoding parses the envelope first, since its
 * content type decides which empty body the inner bytes are parsed into.
 */
#include "proto/ChatContent.h"

#include <array>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "proto/WireMessage.h"

namespace wire {

namespace {

// The alternative of ChatContent::Body that a content type carries.
std::optional<size_t> bodyIndex(int32_t contentType) {
  // The numbers are positions in ChatContent::Body, so reordering its alternatives means changing
  // them here too. Types may share a body: Image, Audio and Video all give 1. Unlisted values fall
  // through to nullopt.
  switch (static_cast<ContentType>(contentType)) {
    case ContentType::Text: return 0;
    case ContentType::Image:
    case ContentType::Audio:
    case ContentType::Video: return 1;
    case ContentType::Articles:
    case ContentType::MobileBroadcast: return 2;
    case ContentType::Location: return 3;
    case ContentType::Music: return 4;
    case ContentType::Link: return 5;
    case ContentType::Event: return 6;
    case ContentType::Card: return 7;
    case ContentType::WorkNotice: return 8;
  }
  return std::nullopt;
}

// An empty body of the alternative at a run-time index.
ChatContent::Body emptyBody(size_t index) {
  using Body = ChatContent::Body;
  // in_place_index needs a compile-time index, so this builds a table with one factory per
  // alternative and selects from it at run time. The lookup has no range check; callers pass an
  // index obtained from bodyIndex.
  static constexpr auto kFactories = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Body (*)(), sizeof...(I)>{+[]() { return Body(std::in_place_index<I>); }...};
  }(std::make_index_sequence<std::variant_size_v<Body>>());
  return kFactories[index]();
}

const google::protobuf::MessageLite& asMessage(const ChatContent::Body& body) {
  return std::visit([](const auto& m) -> const google::protobuf::MessageLite& { return m; }, body);
}

rt::Status contentError(ChatContent::Code code, std::string message) {
  return rt::Status::Error(std::string(ChatContent::kDomain), code, std::move(message));
}

}  // namespace

bool ChatContent::hasBody(int32_t contentType) {
  return bodyIndex(contentType).has_value();
}

rt::Result<std::string> ChatContent::encode(ContentType contentType, const Body& body,
                                            std::string_view title, std::string_view description,
                                            std::string_view msgResource) {
  auto index = bodyIndex(value(contentType));
  if (!index) return contentError(NoBody, fmt::format("content type {} carries no body", value(contentType)));
  // Text with a MediaInfo body, for instance, compares 0 with 1 and is refused before anything is
  // serialised. The empty body is made only to name the expected type in the message.
  if (*index != body.index()) {
    return contentError(WrongBody, fmt::format("content type {} carries {}, not {}", value(contentType),
                                               asMessage(emptyBody(*index)).GetTypeName(),
                                               asMessage(body).GetTypeName()));
  }
  auto bodyBytes = WireMessage::encode(asMessage(body));
  if (!bodyBytes.ok()) return bodyBytes.status();

  KelpaMsgContent envelope;
  envelope.set_contenttype(value(contentType));
  envelope.set_title(std::string(title));
  envelope.set_description(std::string(description));
  envelope.set_msgresource(std::string(msgResource));
  envelope.set_messagedata(std::move(bodyBytes).value());
  return WireMessage::encode(envelope);
}

rt::Result<ChatContent> ChatContent::decode(std::string_view bytes) {
  auto envelope = WireMessage::decode<KelpaMsgContent>(bytes);
  if (!envelope.ok()) return envelope.status();
  auto index = bodyIndex(envelope->contenttype());
  if (!index) {
    return contentError(NoBody, fmt::format("content type {} carries no body", envelope->contenttype()));
  }
  Body body = emptyBody(*index);
  // visit dispatches on the alternative already active, so the empty body must be in place before
  // parsing; the bytes themselves don't select the type.
  rt::Status status = std::visit(
      [&](auto& message) { return WireMessage::decodeInto(envelope->messagedata(), message); }, body);
  if (!status.ok()) return status;
  // The envelope moves in with its raw messageData still set, beside the parsed body.
  return ChatContent(std::move(envelope).value(), std::move(body));
}

}  // namespace wire
