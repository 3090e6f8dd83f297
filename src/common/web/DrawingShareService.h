#pragma once

// What the in-app browser needs to send a drawing made on a page as a chat
// message to the receivers the contacts picker chose: the chat area builds
// the message (a picture, content type 1, or a drawing recording, content
// type 3 with its whole seconds), stores it in each receiver's conversation
// and sends it. Installed at start-up by the area that owns the chat
// screens; without it nothing is sent. Process-wide, reset between tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawingShareService {
 public:
  static constexpr int kPicture = 1;
  static constexpr int kRecording = 3;

  struct Drawing {
    int type = kPicture;
    std::string filePath;
    std::int32_t videoDuration = 0;  // seconds, recordings only
  };

  virtual ~DrawingShareService() = default;
  // `kind` as the picker reported it (2: classes, else people).
  virtual void sendToMoreUserForfriend(const std::vector<std::string>& receivers, const Drawing& drawing,
                                       int kind) = 0;

  static void install(std::shared_ptr<DrawingShareService> service);
  static std::shared_ptr<DrawingShareService> installed();
};
