/*
 * Stores an outgoing message, then turns it into an IM model and hands that to the sender. The
 * conversation row comes first because its autoID becomes the message's sessionID, and the message
 * is stored before the transform because the model takes its uniqueID from the message's autoID.
 * Each early return skips all later steps, so a message that could not be stored never reaches the
 * sender.
 */
#include "chat/pipeline/SVCHChatSendMessageHelper.h"

#include "chat/pipeline/SVChatModelTransform.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/values/JsonValue.h"

// The centre is looked up at each send and not captured, so the helper follows a centre made after
// it.
SVCHChatSendMessageHelper::SVCHChatSendMessageHelper()
    : sender_([](const Model& model) { SVChatMessageCenter::sharedInstance()->sendChatMessage(model); }) {}

std::optional<int32_t> SVCHChatSendMessageHelper::getMessageTypeWith(int32_t qunType) {
  // 3 and 5 give 0, 7 stays 7, and -1 or 10 gives nullopt, on which sendMessageWith() returns
  // before touching the store.
  switch (qunType) {
    case 3:
    case 5:
      return 0;
    default:
      if (qunType < 0 || qunType > 9) return std::nullopt;
      return qunType;
  }
}

void SVCHChatSendMessageHelper::sendMessageWith(const std::shared_ptr<MessageData>& message,
                                                const rt::Json& parameters) {
  if (!message || !parameters.is_object() || parameters.empty()) return;
  const int32_t addressee = rt::intValue(rt::valueForKey(parameters, "toUserId"));
  // A kind the send side never gives is not filed anywhere.
  const auto kind = getMessageTypeWith(rt::intValue(rt::valueForKey(parameters, "qunType")));
  if (!kind) return;
  auto pipeline = SVCHChatDbOperation::sharedOperation();
  auto row = pipeline->configSessionHistoryWithMessageFromMe(message.get(), addressee, *kind);
  if (!row || row->autoID == 0) return;
  row->unreadMsg = 0;  // an own message never counts as unread
  (void)row->updataDatabase();
  // Set before addMessageData(), so that the session link and the status are in place when the row
  // is written.
  message->sessionID = row->autoID;
  message->msgSendStatus = kSendingStatus;
  if (message->addMessageData() == 0) return;  // not stored: nothing is sent

  Model model;
  switch (message->contentType) {
    case 0: model = SVChatModelTransform::transfromText(*message, parameters); break;
    case 1: model = SVChatModelTransform::transfromPhoto(*message, parameters); break;
    case 2: model = SVChatModelTransform::transfromVoice(*message, parameters); break;
    case 3: model = SVChatModelTransform::transfromVedio(*message, parameters); break;
    case 6: model = SVChatModelTransform::transfromLocation(*message, parameters); break;
    case 8: model = SVChatModelTransform::transfromLink(*message, parameters); break;
    case 9: model = SVChatModelTransform::transfromEvent(*message, parameters); break;
    case 10: model = SVChatModelTransform::transfromCare(*message, parameters); break;
    default: break;  // articles, music and the rest are stored, not sent
  }
  // setSender() accepts an empty function, and calling one would throw std::bad_function_call.
  if (model && sender_) sender_(model);
}
