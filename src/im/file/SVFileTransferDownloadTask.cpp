/*
 * Downloads one file or thumbnail to the model's local path, resuming a file from the bytes that
 * path already holds. Once authenticated, the task sends its request with the local size as
 * offset, and receivePacket passes the replies to their handlers. For a whole file the
 * acknowledgement must come first, since it brings the size and MD5. Blocks are then appended to a
 * temporary file, and the one flagged as last has it checked and moved into place. A thumbnail
 * arrives complete in its acknowledgement.
 */
#include "im/file/SVFileTransferDownloadTask.h"

#include <fmt/format.h>

#include "foundation/files/PrivateFiles.h"
#include "foundation/helpers/MyMD5.h"
#include "im/core/tcp/Md5Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/StringOps.h"
#include "proto/Filedownload.pb.h"
#include "proto/WireValues.h"

namespace fs = std::filesystem;

std::shared_ptr<SVFileTransferDownloadTask> SVFileTransferDownloadTask::create(SVFileTransferModel::Ptr model) {
  auto task = std::make_shared<SVFileTransferDownloadTask>();
  task->initWithFileTransferModel(std::move(model));
  return task;
}

// The name is the digest of the key, so slashes in a key make no folders, and a later attempt at
// the same key meets the same file.
fs::path SVFileTransferDownloadTask::temporaryPathForKey(const std::string& key) {
  return fs::path(fmt::format("{}/{}{}", rt::Home::shared().root().string(), kTemporaryFolder, MyMD5::md5(key)));
}

// Request.

void SVFileTransferDownloadTask::authenticatedStep() {
  const fs::path path = model_->localPath;
  std::error_code ec;
  // A missing file is created empty so that the open below succeeds with offset 0. The flag lets
  // taskDidEnd remove it again if the download fails.
  if (!model_->localPath.empty() && !fs::exists(path, ec)) {
    createdLocalFile_ = rt::Files::createFile(path, "").ok();
  }
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (model_->localPath.empty() || !file || fs::is_directory(path, ec)) {
    failTask(fileError("Can not oper file"), false, false);
    return;
  }
  // The stream was opened at its end, so tellg gives the size: 4096 bytes held locally make the
  // request start at 4096, and fileOffset_ counts on from there.
  fileOffset_ = static_cast<uint64_t>(file.tellg());
  beginIndex_ = fileOffset_;
  file.close();

  auto request = std::make_shared<wire::FileTaskDownLoadRequest>();
  request->set_strfilekey(model_->key);
  request->set_ctermtype(static_cast<uint32_t>(model_->terminalType));
  request->set_cfiletype(static_cast<uint32_t>(model_->fileType));
  request->set_dwfromuserid(model_->fromUserID);
  request->set_dwtouserid(model_->toUserID);
  // Crosswise, as the service reads them.
  request->set_dwwidth(static_cast<uint32_t>(model_->height));
  request->set_dwlength(static_cast<uint32_t>(model_->width));
  request->set_ddwbeginfileindex(beginIndex_);
  request->set_dwtoappid(model_->toAppID);
  request->set_chascreatesubdir(0);
  request->set_strbusinessname(model_->strBusinessName);
  const auto command = model_->thumbnail1 == 1 ? wire::CommandId::DownloadThumbnail : wire::CommandId::DownloadFile;
  auto packet = SVCorePacket::packetWithType(wire::value(command));
  packet->setDataModel(std::move(request));
  sendOnChannel(std::move(packet));
  readWithTimeout(kRequestReadTimeout);
}

void SVFileTransferDownloadTask::receivePacket(const std::shared_ptr<SVCorePacket>& packet) {
  switch (static_cast<wire::CommandId>(packet->mainType())) {
    case wire::CommandId::DownloadFileAck:
      downloadFileResponse(packet);
      break;
    case wire::CommandId::DownloadFileBlock:
      downloadFileBodyResponse(packet);
      break;
    case wire::CommandId::DownloadThumbnailAck:
      downloadFileThumbnailResponse(packet);
      break;
    default:
      break;
  }
}

// Whole file.

void SVFileTransferDownloadTask::downloadFileResponse(const std::shared_ptr<SVCorePacket>& packet) {
  auto response = packet->dataModelAs<wire::FileTaskDownLoadResponse>();
  // A refusal is left to the read time-out.
  if (!response || response->dwresult() != 0 || headReceived_) return;
  // Blocks are ignored until this is set, and a second acknowledgement is ignored once it is.
  headReceived_ = true;
  fileSize_ = response->ddwfilesize();
  serverMd5_ = response->strfilemd5();
  if (Md5Util::encodeMd5(model_->localPath) == serverMd5_) reportSuccess();
}

bool SVFileTransferDownloadTask::openTemporaryFile() {
  temporaryPath_ = temporaryPathForKey(model_->key);
  std::error_code ec;
  static_cast<void>(PrivateFiles::makeFolder(temporaryPath_.parent_path()));  // downloads in progress
  fs::remove(temporaryPath_, ec);
  // The bytes already held come first, so that the finished temporary file is
  // the whole file.
  if (beginIndex_ > 0) {
    if (!rt::Files::copyItemReplacing(model_->localPath, temporaryPath_).ok()) return false;
    // The request asked for bytes from beginIndex_ on, so the copy is cut to that length in case
    // the local file has grown since. Append mode then puts the first block right behind it.
    fs::resize_file(temporaryPath_, beginIndex_, ec);
    if (ec) return false;
  } else if (!rt::Files::exists(temporaryPath_) && !rt::Files::createFile(temporaryPath_, {}).ok()) {
    return false;  // made here, owner-only, rather than by the stream
  }
  auto file = std::make_unique<std::fstream>(temporaryPath_, std::ios::out | std::ios::binary | std::ios::app);
  if (!*file) return false;
  fileHandle_ = std::move(file);
  return true;
}

void SVFileTransferDownloadTask::downloadFileBodyResponse(const std::shared_ptr<SVCorePacket>& packet) {
  auto block = packet->dataModelAs<wire::FileTaskDownLoadTrans>();
  if (!block || !headReceived_) return;
  if (!fileHandle_ && !openTemporaryFile()) {
    failTask(fileError("Can not oper file"), false, false);
    return;
  }
  const std::string& bytes = block->bytesfileblock();
  fileHandle_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fileOffset_ += bytes.size();
  if (model_->progress) {
    // fileOffset_ includes the bytes held before, so progress covers the whole file: with 1000 of
    // 4000 bytes held, a first block of 500 reports 0.375. A size of 0 reports 1 instead of
    // dividing by zero.
    const float fraction = fileSize_ == 0 ? 1.0F : static_cast<float>(fileOffset_) / static_cast<float>(fileSize_);
    onMain([model = model_, fraction] {
      if (model->progress) model->progress(model, fraction);
    });
  }
  if (block->dwflag() == wire::kLastBlockFlag) completeDownload();
}

void SVFileTransferDownloadTask::completeDownload() {
  // Write errors are not tested block by block. They stay in the stream's state, and flushing
  // before reading that state brings out those of buffered bytes as well.
  fileHandle_->flush();
  const bool written = static_cast<bool>(*fileHandle_);
  fileHandle_->close();
  fileHandle_.reset();
  std::error_code ec;
  const fs::path path = model_->localPath;
  const bool complete = written && fileOffset_ == fileSize_ &&
                        (serverMd5_.empty() || rt::caseInsensitiveCompare(Md5Util::encodeMd5(temporaryPath_), serverMd5_) == 0);
  if (!complete) {
    // The bytes held locally may be what failed the check, so they go too, and the next attempt
    // starts from offset 0. A last block that leaves 3500 of 4000 bytes ends up here, for example.
    fs::remove(path, ec);
    failTask(fileError("fiel data error"), false, false);
    return;
  }
  fs::remove(path, ec);
  fs::rename(temporaryPath_, path, ec);
  if (ec) {
    // Another file system: copy, then drop the temporary file.
    ec.clear();
    if (!rt::Files::copyItemReplacing(temporaryPath_, path).ok()) {
      failTask(fileError("Can not oper file"), false, false);
      return;
    }
    fs::remove(temporaryPath_, ec);
  }
  reportSuccess();
}

// Thumbnail.

void SVFileTransferDownloadTask::downloadFileThumbnailResponse(const std::shared_ptr<SVCorePacket>& packet) {
  auto response = packet->dataModelAs<wire::FileTaskDownLoadResponse>();
  if (!response || response->dwresult() != 0) return;
  // A thumbnail replaces whatever the path held.
  if (!rt::Files::writeAtomically(model_->localPath, response->bytesfilecontent()).ok()) {
    failTask(fileError("Can not oper file"), false, false);
    return;
  }
  reportSuccess();
}

void SVFileTransferDownloadTask::reportSuccess() {
  markSucceeded();
  if (model_->downloadSuccessedBlock) {
    // The lambda holds the model and not the task, so the call does not depend on the task still
    // existing. The block is tested again because it may have been cleared by then.
    onMain([model = model_] {
      if (model->downloadSuccessedBlock) model->downloadSuccessedBlock(model);
    });
  }
  endTask();
}

void SVFileTransferDownloadTask::taskDidEnd(bool succeeded) {
  // Only a file that this task created is removed, and only while it is still empty. A partial
  // file from before is left alone here, as its bytes can serve the next attempt.
  if (succeeded || !createdLocalFile_) return;
  // Leave no empty file behind that could pass for a download.
  std::error_code ec;
  const fs::path path = model_->localPath;
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) fs::remove(path, ec);
}
