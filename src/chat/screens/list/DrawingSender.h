#pragma once

// DrawingSender: sends what the drawing screen made (a drawing recording,
// content type 3, or an annotated picture, content type 1) to several
// receivers, each as a message of its own stored in the receiver's
// conversation. The recent list uses it for its camera share, and it is the
// in-app browser's DrawingShareService (installed by registerChatScreens).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/store/MessageData.h"
#include "common/web/DrawingShareService.h"

class DrawingSender : public DrawingShareService {
 public:
  // Each receiver gets a copy of `message` with the current time and sender,
  // "qunType" 4 when `kind` is 2 (a class), else 0.
  static void sendToReceivers(const std::vector<std::string>& receivers,
                              const std::shared_ptr<MessageData>& message, int kind);
  // A drawing recording: its seconds from the low 32 bits of the
  // milliseconds, its package named as a drawing.
  static std::shared_ptr<MessageData> recordingMessage(int64_t durationMs, const std::string& videoFilePath);
  static std::shared_ptr<MessageData> pictureMessage(const std::string& imageFilePath);

  void sendToMoreUserForfriend(const std::vector<std::string>& receivers, const Drawing& drawing,
                               int kind) override;
};
