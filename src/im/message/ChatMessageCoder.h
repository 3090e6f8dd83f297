#pragma once

// ChatMessageCoder: a chat model's wire form. encode() turns a model into
// the bytes of a KelpaMsgContent with the body its content type names and, for
// most kinds, writes the kind's preview text ("[图片]", "[位置信息]", ...) into
// the model's description first, since the save request's push text is made
// from it. decode() reads such bytes back into a model of the matching class
// (content types 4, 11, 12 and above 14 give none); fromStoredMessage() and
// fromPushMessage() add the envelope of a listed or a pushed message. A pushed card keeps its card
// type, a stored one reads 0; a location's picture address is never read.
//
// Class operations only; thread-safe as long as the model is not shared while
// it is encoded. Failures are rt::Status values: ChatContent's for bytes, and
// the domain kDomain for a content type without a send form and for a listed
// or pushed message without an id (kNoMessageId): such a message could be
// neither told apart from others nor acknowledged, so it is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "im/message/SVChatMessaegModel.h"
#include "im/message/SVTranspondMessage.h"
#include "platform/runtime/core/Status.h"
#include "proto/MessageStore.pb.h"

class ChatMessageCoder {
 public:
  static constexpr std::string_view kDomain = "ChatMessageCoder";
  enum Code : long { kNoSendForm = 1, kNoMessageId = 2 };

  // The preview text of a content type; empty for kinds that keep their own.
  static std::string previewText(int32_t contentType);

  static rt::Result<std::string> encode(SVChatMessaegModel& model);
  // Where the bytes come from: a server push or the message store's list.
  enum class Source { kPush, kStored };

  static rt::Result<std::shared_ptr<SVChatMessaegModel>> decode(std::string_view bytes, Source source = Source::kPush);
  static rt::Result<std::shared_ptr<SVChatMessaegModel>> fromStoredMessage(const wire::messageContent& message);
  // The push variant with the forwarded envelope's sender, acceptors, group
  // (as already corrected), application ids, type, version, id and time.
  static rt::Result<std::shared_ptr<SVChatMessaegModel>> fromPushMessage(const SVTranspondMessage& message);
};
