/*
 * Uploads a local file in three steps on an authenticated channel: a head describing it, a run of
 * blocks, and a finish message. The reply to the head either brings a key, which completes the
 * upload at once, or a byte count from which the blocks continue. Each completed write triggers
 * the next block, so one block at a time is read from disk. taskState_ separates the phases and
 * decides whether a write event or a keyless reply still has meaning; fileOffset_ and fileSize_
 * tell when the blocks are done.
 */
#include "im/file/SVFileTransferUploadTask.h"

#include <algorithm>
#include <filesystem>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Md5Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/file/FileReference.h"
#include "platform/runtime/log/Log.h"
#include "proto/FileUpload.pb.h"
#include "proto/WireValues.h"

std::shared_ptr<SVFileTransferUploadTask> SVFileTransferUploadTask::create(SVFileTransferModel::Ptr model) {
  auto task = std::make_shared<SVFileTransferUploadTask>();
  task->initWithFileTransferModel(std::move(model));
  return task;
}

// The part's real type must match the step, because the casts below are unchecked. The parts share
// one packet type, and the sub-command tells the server which of them is filled.
void SVFileTransferUploadTask::sendStep(uint32_t step, const std::shared_ptr<google::protobuf::Message>& part) {
  auto request = std::make_shared<wire::uploadFileReq>();
  request->set_dwsubcmd(step);
  switch (static_cast<wire::UploadStep>(step)) {
    case wire::UploadStep::Head:
      *request->mutable_headreq() = static_cast<const wire::UploadFileHeadReq&>(*part);
      break;
    case wire::UploadStep::Block:
      *request->mutable_blockreq() = static_cast<const wire::UploadFileBlockReq&>(*part);
      break;
    case wire::UploadStep::Finish:
      *request->mutable_finishreq() = static_cast<const wire::UploadFileFinishReq&>(*part);
      break;
  }
  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::UploadFile));
  packet->setDataModel(std::move(request));
  sendOnChannel(std::move(packet));
}

// Head.

void SVFileTransferUploadTask::authenticatedStep() {
  const std::filesystem::path path = model_->localPath;
  std::error_code ec;
  // The error_code overload does not throw: a missing or unreadable path simply counts as not
  // being a regular file and fails the job.
  if (model_->localPath.empty() || !std::filesystem::is_regular_file(path, ec)) {
    failTask(fileError("Can not open file"), false, false);
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    failTask(fileError("Can not oper file"), false, false);
    return;
  }
  file.seekg(0, std::ios::end);
  // This size is the fixed limit for the whole upload. Bytes appended to the file later are not
  // sent, and a file that shrinks is caught in uploadFileBlock().
  fileSize_ = static_cast<uint64_t>(file.tellg());
  file.seekg(0);
  // Only the start of the file goes into the verify code. A file one byte shorter than
  // kFileVerifyLength is read whole and takes the FileMin variant; one of exactly that length
  // takes FileMax1.
  const size_t verifyLength = static_cast<size_t>(std::min<uint64_t>(fileSize_, Adler32Util::kFileVerifyLength));
  std::string first(verifyLength, '\0');
  file.read(first.data(), static_cast<std::streamsize>(verifyLength));
  // Trims the buffer to what was really read, so a short read does not put padding zeros into the
  // checksum.
  first.resize(static_cast<size_t>(file.gcount()));
  const int32_t verifyCode = fileSize_ < Adler32Util::kFileVerifyLength ? Adler32Util::encodeAdler32_FileMin(first)
                                                                         : Adler32Util::encodeAdler32_FileMax1(first);
  file.close();

  auto head = std::make_shared<wire::UploadFileHeadReq>();
  head->set_ddwfilesize(fileSize_);
  head->set_cencrypttype(model_->encryptType);
  // Unlike the verify code, the MD5 is computed from the path and not from the prefix read above.
  head->set_strmd5(Md5Util::encodeMd5(path));
  head->set_dwfromuserid(model_->fromUserID);
  head->set_dwtouserid(model_->toUserID);
  head->set_ctermtype(model_->terminalType);
  head->set_cfiletype(model_->fileType);
  head->set_dwfileverifycode(verifyCode);
  head->set_dwfromappid(model_->fromAppID);
  head->set_dwtoappid(model_->toAppID);
  head->set_cneedcreatesubdir(1);
  head->set_cneedcache(model_->iCneedcache);
  head->set_strbusinessname(model_->strBusinessName);
  sendStep(wire::value(wire::UploadStep::Head), head);
}

// Replies.

void SVFileTransferUploadTask::receivePacket(const std::shared_ptr<SVCorePacket>& packet) {
  if (packet->mainType() == wire::value(wire::CommandId::UploadFileAck)) uploadFileResponse(packet);
}

void SVFileTransferUploadTask::uploadFileResponse(const std::shared_ptr<SVCorePacket>& packet) {
  auto ack = packet->dataModelAs<wire::UploadFileAck>();
  if (!ack) return;
  // The server's result becomes the error code, with an empty description. The error is queued
  // without waiting, and the operation ends as finished, not cancelled.
  if (ack->dwresult() != 0) {
    failTask(rt::Status::Error(std::string(kResponseErrorDomain), ack->dwresult(), ""), false, false);
    return;
  }
  // A key means the server has the file. It can arrive in answer to the finish or already to the
  // head, in which case no block is sent.
  if (!ack->strfilekey().empty()) {
    model_->key = FileReference::format(model_->fileHostName, model_->fileHostPort, ack->strfilekey());
    // Must precede endTask(), which hands this flag to taskDidEnd(). The success block below
    // captures the model, so it can run after the task has gone.
    markSucceeded();
    if (model_->uploadSuccessedBlock) {
      onMain([model = model_] {
        if (model->uploadSuccessedBlock) model->uploadSuccessedBlock(model);
      });
    }
    endTask();
    return;
  }
  // A keyless answer to the finish cannot start the blocks over; the read
  // time-out ends such an upload.
  if (taskState_ != kStateOnFileServer) {
    rt::Log::warn("upload reply without a key in state {}", taskState_);
    return;
  }
  taskState_ = kStateSendingBlocks;
  auto file = std::make_unique<std::fstream>(model_->localPath, std::ios::in | std::ios::binary);
  if (!*file) {
    rt::Log::error("upload: cannot reopen {}", model_->localPath);
    return;
  }
  fileHandle_ = std::move(file);
  // Resumes where the server stopped: with 300 of 1000 bytes held there, the first block starts at
  // offset 300. If it reports all 1000, uploadFileBlock() goes straight to the finish.
  fileOffset_ = ack->ddwexistfilesize();
  uploadFileBlock();
}

// Blocks and finish.

void SVFileTransferUploadTask::uploadFileBlock() {
  // Also covers the empty file, where 0 >= 0 leads directly to the finish, and keeps the unsigned
  // subtraction below from wrapping when the offset lies beyond the size.
  if (!fileHandle_ || fileOffset_ >= fileSize_) {
    uploadFileFinished();
    return;
  }
  // The last block is usually shorter: with 100 bytes left and a larger kBlockSize, length is 100.
  const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlockSize, fileSize_ - fileOffset_));
  std::string bytes(length, '\0');
  fileHandle_->seekg(static_cast<std::streamoff>(fileOffset_));
  fileHandle_->read(bytes.data(), static_cast<std::streamsize>(length));
  if (static_cast<size_t>(fileHandle_->gcount()) != length) {
    // The file shrank or went away since the head described it.
    failTask(fileError("Can not oper file"), false, false);
    return;
  }
  auto block = std::make_shared<wire::UploadFileBlockReq>();
  block->set_bytesfileblock(std::move(bytes));
  block->set_ccompress(model_->isCompress);
  // Counts bytes handed to the channel, not bytes the server has confirmed.
  fileOffset_ += length;
  sendStep(wire::value(wire::UploadStep::Block), block);
}

void SVFileTransferUploadTask::svSocketDidWriteData(const Socket& socket) {
  // The state test keeps other writes from driving the loop: the head is written in the
  // on-file-server state and the finish in the finishing state. Without it, the finish's own write
  // event would send a second finish.
  if (isEnded() || taskState_ != kStateSendingBlocks || !isCurrentChannel(socket)) return;
  uploadFileBlock();
}

void SVFileTransferUploadTask::uploadFileFinished() {
  // Changed before sending, so the write event of the finish message is ignored and a keyless
  // reply cannot restart the blocks.
  taskState_ = kStateFinishing;
  if (fileHandle_) {
    fileHandle_->close();
    fileHandle_.reset();
  }
  auto finish = std::make_shared<wire::UploadFileFinishReq>();
  finish->set_strlocalfilename(model_->fileName);
  sendStep(wire::value(wire::UploadStep::Finish), finish);
  // The upload is not complete yet: success is reported only when a reply with a key reaches
  // uploadFileResponse(), and this time-out bounds the wait for it.
  readWithTimeout(kFinishReadTimeout);
}
