#pragma once

// SVFileTransferUploadTask: sends one local file (the model's localPath) to
// the file server and writes the server's reference into the model's key as
// "host:port|file key". On the authenticated connection it sends the head
// (100/1: size, MD5, Adler-32 of the first MiB); the reply 101 either carries
// the key (the server holds the file) or the size the server already holds,
// from which the blocks (100/2, at most 8,192 bytes, one in flight at a time,
// paced by write completions) go out, followed by the finish (100/3), whose
// reply carries the key.
//
// Made by SVFileTransfer for uploadFile; queue and ownership rules are
// SVFileTransferTask's. Failures reach modelError on the main queue:
// "FileTransferModule" 1 "Can not open file" / "Can not oper file", the
// server's refusal as "UploadFileResponse" with its result as code, and the
// base's connection errors. No progress is reported; nothing is retried.

#include <cstddef>
#include <memory>
#include <string_view>

#include <google/protobuf/message.h>

#include "im/file/SVFileTransferTask.h"

class SVFileTransferUploadTask : public SVFileTransferTask {
 public:
  static constexpr size_t kBlockSize = 8192;
  static constexpr double kFinishReadTimeout = 20;
  static constexpr std::string_view kResponseErrorDomain = "UploadFileResponse";

  static std::shared_ptr<SVFileTransferUploadTask> create(SVFileTransferModel::Ptr model);
  // Use create(); public for make_shared only.
  SVFileTransferUploadTask() = default;

  // File queue.
  void uploadFileResponse(const std::shared_ptr<SVCorePacket>& packet);
  void uploadFileBlock();
  void uploadFileFinished();
  void svSocketDidWriteData(const Socket& socket) override;

 protected:
  // Sends the head.
  void authenticatedStep() override;
  void receivePacket(const std::shared_ptr<SVCorePacket>& packet) override;

 private:
  void sendStep(uint32_t step, const std::shared_ptr<google::protobuf::Message>& request);
};
