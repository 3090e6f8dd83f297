#pragma once

// SVChatFileTransferAdapter: the chat message centre's file transfer, over
// SVFileTransfer. It turns a chat model into a file-transfer job with the
// session's credentials (SVKPManager) and, for uploads, the file service's
// entry point (SVKPManagerAddresses): business name "kelpa", application id
// 2001 where the model gives none, uploads to a "bigfile" server with the
// cache flag, thumbnails of 200 by 200.
//
// Owned by the centre (its default SVChatFileTransfer); stateless, callable
// from any thread. `done` runs once on the main queue with the transfer's
// error or success. A download of a key that SVFileTransfer is already
// fetching is dropped by it, and its `done` never runs.

#include <memory>
#include <string>

#include "im/center/SVChatMessageCenter.h"

class SVFileTransferModel;

class SVChatFileTransferAdapter : public SVChatFileTransfer {
 public:
  static constexpr uint32_t kAppID = 2001;
  static constexpr const char* kBusinessName = "kelpa";
  static constexpr const char* kUploadFileTypeKey = "bigfile";
  static constexpr uint32_t kThumbnailSide = 200;

  void uploadFile(const std::shared_ptr<SVChatMessaegModel>& model, const std::string& localPath,
                  UploadDone done) override;
  void downloadFile(const std::shared_ptr<SVChatMessaegModel>& model, const Download& download,
                    DownloadDone done) override;

 private:
  // The fields uploads and downloads share: session credentials, users,
  // terminal type, business name, no compression.
  static std::shared_ptr<SVFileTransferModel> jobFor(const SVChatMessaegModel& model);
};
