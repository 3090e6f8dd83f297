/*
 * Turns the next pending name of a batch into a file transfer job and passes the answer on to the
 * delegate. The local name travels in the job's userInfo and is read back when the answer comes,
 * so no table of running jobs is kept. Nothing here writes to the batch: the delegate has to
 * record the address with setNetUrl before it calls uploadImg again, or the same photo is chosen a
 * second time. The download half picks names the same way but reads each one as a server address.
 */
#include "common/photo/SVBroadUploadImage.h"

#include <filesystem>

#include "common/photo/SVDownImageModel.h"
#include "foundation/session/CurrentUser.h"
#include "im/file/FileReference.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"

namespace {

// Gives 0 when nobody is signed in and when std::stoul throws, as it does for text with no leading
// number or a number too large for it.
uint32_t broadcastCurrentUserId() {
  const auto id = CurrentUser::currentUserId();
  if (!id) return 0;
  try {
    return static_cast<uint32_t>(std::stoul(*id));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// The object must be owned by a shared_ptr: the callbacks hold weak_from_this(), which is empty
// without an owner, and their answers would then be dropped.
std::shared_ptr<SVBroadUploadImage> SVBroadUploadImage::create() { return std::make_shared<SVBroadUploadImage>(); }

// The pointer form of any_cast gives null instead of throwing when userInfo holds another type, so
// that case yields an empty name, as a null job does.
std::string SVBroadUploadImage::nameOf(const SVFileTransferModel::Ptr& job) {
  const auto* name = job ? std::any_cast<std::string>(&job->userInfo) : nullptr;
  return name ? *name : std::string();
}

// Stops at the first pending name in ipArray order: with a, b, c and an address for a only, b is
// started. The result is true on every path, so it does not tell whether an upload began.
bool SVBroadUploadImage::uploadImg(const std::shared_ptr<SVDownImageModel>& batch) {
  if (!batch || batch->isComplete()) return true;
  for (const auto& name : batch->ipArray) {
    if (batch->isNotUploaded(name)) {
      uploadImageByLocalPath(name, batch);
      break;
    }
  }
  return true;
}

// The batch must not be null here; one without receivers sends to id 0. The callbacks hold the
// batch weakly, so a running transfer does not keep it alive and an error for a batch already gone
// is dropped.
bool SVBroadUploadImage::uploadImageByLocalPath(const std::string& name,
                                                const std::shared_ptr<SVDownImageModel>& batch) {
  const int64_t toId = batch->toUserId.empty() ? 0 : batch->toUserId.front();
  std::weak_ptr<SVDownImageModel> weakBatch = batch;
  sendImageFileByPath(
      SVDownImageModel::getUrl(name), name, toId,
      [weak = weak_from_this()](const SVFileTransferModel::Ptr& job) {
        if (auto self = weak.lock()) self->uploadForSequentFinish(job);
      },
      [weak = weak_from_this(), weakBatch, name](const SVFileTransferModel::Ptr& job, const rt::Status& error) {
        auto self = weak.lock();
        auto batch = weakBatch.lock();
        if (self && batch && batch->isNotUploaded(name)) self->uploadForSequentFailed(job, error);
      });
  return true;
}

SVFileTransferModel::Ptr SVBroadUploadImage::makeUploadJob(const std::string& path, const std::string& fileInfo,
                                                           int64_t toId) {
  auto job = SVFileTransferModel::broadcastPictureUpload(*SessionManagerAccess::shared(), broadcastCurrentUserId(),
                                                         static_cast<uint32_t>(toId), path);
  job->terminalType = kTerminalType;
  // nameOf reads this back as a std::string, so the stored type must stay exactly that.
  job->userInfo = fileInfo;
  return job;
}

void SVBroadUploadImage::sendImageFileByPath(const std::string& path, const std::string& fileInfo, int64_t toId,
                                             CompleteBlock completeBlock, FailedBlock failedBlock) {
  auto job = makeUploadJob(path, fileInfo, toId);
  job->uploadSuccessedBlock = std::move(completeBlock);
  job->modelError = std::move(failedBlock);
  SVFileTransfer::sharedInstance()->uploadFile(job);
}

void SVBroadUploadImage::uploadForSequentFinish(const SVFileTransferModel::Ptr& job) {
  if (!job || job->key.empty()) {
    // This direct call skips the pending check that errors from the transfer itself go through.
    uploadForSequentFailed(job, rt::Status::Error(kParseErrorDomain, 1, "the reply carries no file key"));
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->uploadImageSuccess(job->key, nameOf(job));
}

void SVBroadUploadImage::uploadForSequentFailed(const SVFileTransferModel::Ptr& job, const rt::Status& err) {
  if (auto delegate = delegate_.lock()) delegate->uploadImageFail(nameOf(job), err);
}

bool SVBroadUploadImage::downImage(const std::shared_ptr<SVDownImageModel>& batch) {
  if (!batch || batch->isComplete()) return true;
  for (const auto& name : batch->ipArray) {
    if (batch->isNotUploaded(name)) {
      downImageByPath(name, batch);
      break;
    }
  }
  return true;
}

bool SVBroadUploadImage::downImageByPath(const std::string& address,
                                         const std::shared_ptr<SVDownImageModel>& batch) {
  const int64_t userId = batch->toUserId.empty() ? 0 : batch->toUserId.front();
  std::weak_ptr<SVDownImageModel> weakBatch = batch;
  fileDownByfilePath(
      address, userId,
      [weak = weak_from_this()](const SVFileTransferModel::Ptr& job) {
        if (auto self = weak.lock()) self->downImgSuccess(job);
      },
      [weak = weak_from_this(), weakBatch, address](const SVFileTransferModel::Ptr& job, const rt::Status& error) {
        auto self = weak.lock();
        auto batch = weakBatch.lock();
        if (self && batch && batch->isNotUploaded(address)) self->downImgFile(job, error);
      });
  return true;
}

// An address that does not parse or a refused key ends the call with neither block run, so a
// caller cannot count on an answer.
void SVBroadUploadImage::fileDownByfilePath(const std::string& address, int64_t userId,
                                            CompleteBlock completeBlock, FailedBlock failedBlock) {
  const auto reference = FileReference::parse(address);
  if (!reference) return;
  const uint32_t currentUser = broadcastCurrentUserId();
  // The peer's key becomes a path only when it stays inside the user's media folder.
  const auto place = FileReference::mediaCachePlace(currentUser, reference->key, false);
  if (!place) {
    rt::Log::warn("broadcast picture key refused: {}", reference->key);
    return;
  }
  static_cast<void>(rt::Files::createDirectories(place->folder));
  auto job = SVFileTransferModel::withSession(*SessionManagerAccess::shared());
  job->type = SVFileTransferModel::kTypeDownload;
  job->fromAppID = job->toAppID = SVFileTransferModel::kChatAppID;
  // The roles are the reverse of an upload: the peer is the sender and the current user the
  // receiver.
  job->fromUserID = static_cast<uint32_t>(userId);
  job->toUserID = currentUser;
  job->isCompress = false;
  job->thumbnail1 = 1;
  job->width = job->height = SVFileTransferModel::kThumbnailSide;
  job->fileHostName = reference->host;
  job->fileHostPort = reference->port;
  job->key = reference->key;
  job->localPath = place->file.string();
  job->userInfo = address;
  job->downloadSuccessedBlock = std::move(completeBlock);
  job->modelError = std::move(failedBlock);
  SVFileTransfer::sharedInstance()->downloadFile(job);
}

void SVBroadUploadImage::downImgSuccess(const SVFileTransferModel::Ptr&) {}

void SVBroadUploadImage::downImgFile(const SVFileTransferModel::Ptr&, const rt::Status&) {}
