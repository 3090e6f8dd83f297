#pragma once

// SVChatModelTransform: a stored outgoing MessageData and its send parameters
// ("toUserId", "qunId", "qunType" as decimal texts) made into the IM model of
// its content type, addressed from the signed-in user (application ids 2001,
// terminal type 2, the row id as the unique id). Nothing when the addressee is
// missing (text, picture, voice, drawing, name card) or 0 (location, event,
// link). Stateless; any thread.

#include <memory>

#include "chat/store/MessageData.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Json.h"

class SVChatModelTransform {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  static constexpr int32_t kAppID = 2001;
  static constexpr int32_t kTerminalType = 2;
  static constexpr const char* kAppPassword = "804172";

  static Model transfromText(const MessageData& message, const rt::Json& info);
  static Model transfromPhoto(const MessageData& message, const rt::Json& info);
  static Model transfromVoice(const MessageData& message, const rt::Json& info);
  static Model transfromVedio(const MessageData& message, const rt::Json& info);
  static Model transfromCare(const MessageData& message, const rt::Json& info);
  static Model transfromLocation(const MessageData& message, const rt::Json& info);
  static Model transfromEvent(const MessageData& message, const rt::Json& info);
  static Model transfromLink(const MessageData& message, const rt::Json& info);
};
