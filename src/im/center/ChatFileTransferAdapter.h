#pragma once

// ChatFileTransferAdapter: the chat message centre's file transfer, over
// SVFileTransfer. Jobs are filled by SVFileTransferModel's chat makers (the
// session's credentials and entry point, business name "kelpa", "bigfile"
// uploads with the cache flag, 200 by 200 thumbnails); the upload reads the
// absolute local path the centre gives.
//
// Owned by the centre (its default ChatFileTransfer); stateless, callable
// from any thread. `done` runs once on the main queue with the transfer's
// error or success. A download of a key that SVFileTransfer is already
// fetching is dropped by it, and its `done` never runs.

#include <memory>
#include <string>

#include "im/center/SVChatMessageCenter.h"

class ChatFileTransferAdapter : public ChatFileTransfer {
 public:
  void uploadFile(const std::shared_ptr<SVChatMessaegModel>& model, const std::string& localPath,
                  UploadDone done) override;
  void downloadFile(const std::shared_ptr<SVChatMessaegModel>& model, const Download& download,
                    DownloadDone done) override;
};
