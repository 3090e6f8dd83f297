#include "chat/screens/list/DrawingSender.h"

#include <chrono>

#include "chat/media/SVChatHelper.h"
#include "chat/pipeline/SVChatDataOperation.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

int32_t currentSender() { return rt::intValue(rt::Json(CurrentUser::currentUserId().value_or("0"))); }

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

std::shared_ptr<MessageData> outgoing(int32_t contentType) {
  auto message = std::make_shared<MessageData>();
  message->msgType = 1001;
  message->contentType = contentType;
  message->creatTime = nowSeconds();
  message->userId = currentSender();
  return message;
}

}  // namespace

void DrawingSender::sendToReceivers(const std::vector<std::string>& receivers,
                                    const std::shared_ptr<MessageData>& message, int kind) {
  if (receivers.empty() || !message) return;
  auto operation = SVChatDataOperation::create();
  const int32_t me = currentSender();
  const int64_t now = nowSeconds();
  for (const auto& receiver : receivers) {
    // Each receiver's row is a message of its own: the send side stores and
    // updates the object it is given.
    auto copy = message->mutableCopy();
    copy->creatTime = now;
    copy->userId = me;
    copy->msgSendStatus = 3;
    operation->sendMsgWith(copy, {{"toUserId", receiver}, {"qunType", kind == 2 ? "4" : "0"}, {"groupId", receiver}});
  }
}

std::shared_ptr<MessageData> DrawingSender::recordingMessage(int64_t durationMs, const std::string& videoFilePath) {
  auto message = outgoing(3);
  const auto seconds = static_cast<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(durationMs)) / 1000);
  message->mediaDuration = seconds;
  message->msgContent = "视频文件\n时间" + SVChatHelper::convertTimeToStr(seconds);
  // A drawing package keeps the drawing's name, as a single send stores it.
  message->chatMsgMediaInfo.strMediaName = SVChatHelper::confirmVideoFilepathWithPath(videoFilePath);
  message->chatMsgMediaInfo.lMediaDuration = seconds;
  return message;
}

std::shared_ptr<MessageData> DrawingSender::pictureMessage(const std::string& imageFilePath) {
  auto message = outgoing(1);
  message->msgContent = "[图片]";
  message->chatMsgMediaInfo.strMediaName = SVChatHelper::confirmImageFilepathWithPath(imageFilePath).value_or("");
  message->chatMsgMediaInfo.iMediaSize = 100;
  return message;
}

void DrawingSender::sendToMoreUserForfriend(const std::vector<std::string>& receivers, const Drawing& drawing,
                                            int kind) {
  auto message = drawing.type == kRecording
                     ? recordingMessage(static_cast<int64_t>(drawing.videoDuration) * 1000, drawing.filePath)
                     : pictureMessage(drawing.filePath);
  sendToReceivers(receivers, message, kind);
}
