#pragma once

// SVFileTransferDownloadTask: fetches one file, or a thumbnail of a picture,
// from the file server into the model's localPath. It asks (105 whole file,
// 111 thumbnail) from the size already held at localPath (an empty file is
// made there first). For a whole file the head reply 106 gives the size and
// MD5: a local file with that MD5 is complete and nothing more is fetched;
// otherwise the blocks (107) go to a temporary file
// <home>/tmp/download/<md5 of the key>, which starts with the bytes already
// held, and when the last block is in, the file is checked (size, and the
// MD5 when the server gave one) and moved to localPath, whether or not the
// caller set a success block. A thumbnail reply (112) replaces localPath
// with its content. A job that fails removes the empty file it made.
//
// Made by SVFileTransfer for downloadFile; queue and ownership rules are
// SVFileTransferTask's. Progress, success and errors reach the model's blocks
// on the main queue in the order handed over: "FileTransferModule" 1 "Can not
// oper file" (localPath unusable) or "fiel data error" (the finished file does
// not match; localPath is removed), and the base's connection errors. A
// refused request (106/112 with a result) is left to the read time-out.

#include <filesystem>
#include <memory>
#include <string>

#include "im/file/SVFileTransferTask.h"

class SVFileTransferDownloadTask : public SVFileTransferTask {
 public:
  static constexpr double kRequestReadTimeout = 10;
  static constexpr const char* kTemporaryFolder = "tmp/download/";

  static std::shared_ptr<SVFileTransferDownloadTask> create(SVFileTransferModel::Ptr model);
  // Use create(); public for make_shared only.
  SVFileTransferDownloadTask() = default;

  // The temporary file of a whole-file download of the key.
  static std::filesystem::path temporaryPathForKey(const std::string& key);

  // File queue.
  void downloadFileResponse(const std::shared_ptr<SVCorePacket>& packet);
  void downloadFileBodyResponse(const std::shared_ptr<SVCorePacket>& packet);
  void downloadFileThumbnailResponse(const std::shared_ptr<SVCorePacket>& packet);

 protected:
  // Sends the request.
  void authenticatedStep() override;
  void receivePacket(const std::shared_ptr<SVCorePacket>& packet) override;
  void taskDidEnd(bool succeeded) override;

 private:
  bool openTemporaryFile();
  // The last block is in: check and place the file, report, end.
  void completeDownload();
  void reportSuccess();

  bool headReceived_ = false;
  bool createdLocalFile_ = false;
  uint64_t beginIndex_ = 0;
  std::string serverMd5_;
  std::filesystem::path temporaryPath_;
};
