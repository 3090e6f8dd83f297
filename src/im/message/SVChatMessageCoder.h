#pragma once

// SVChatMessageCoder: a chat model's wire form. encode() turns a model into
// the bytes of a KelpaMsgContent with the body its content type names and, for
// most kinds, writes the kind's preview text ("[图片]", "[位置信息]", ...) into
// the model's description first, since the save request's push text is made
// from it. decode() reads such bytes back into a model of the matching class;
// fromStoredMessage() adds the envelope of a message the store listed.
//
// Class operations only; thread-safe as long as the model is not shared while
// it is encoded. Failures are rt::Status values: ChatContent's for bytes, and
// the domain kDomain for a content type without a send form.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Status.h"
#include "src/proto/MessageStore.pb.h"

class SVChatMessageCoder {
 public:
  static constexpr std::string_view kDomain = "SVChatMessageCoder";
  enum Code : long { kNoSendForm = 1 };

  // The preview text of a content type; empty for kinds that keep their own.
  static std::string previewText(int32_t contentType);

  static rt::Result<std::string> encode(SVChatMessaegModel& model);
  static rt::Result<std::shared_ptr<SVChatMessaegModel>> decode(std::string_view bytes);
  static rt::Result<std::shared_ptr<SVChatMessaegModel>> fromStoredMessage(const wire::messageContent& message);
};
