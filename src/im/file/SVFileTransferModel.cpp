#include "im/file/SVFileTransferModel.h"

#include "im/file/SVFileReference.h"
#include "im/message/SVChatMessaegModel.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/app/Home.h"

namespace {

using Ptr = SVFileTransferModel::Ptr;

Ptr upload(Ptr job, const char* fileTypeKey, int32_t cacheFlag) {
  job->type = SVFileTransferModel::kTypeUpload;
  job->strFileTypeKey = fileTypeKey;
  job->iCneedcache = cacheFlag;
  return job;
}

Ptr download(Ptr job, const SVFileReference& address, std::string localPath, bool thumbnail) {
  job->type = SVFileTransferModel::kTypeDownload;
  job->fileHostName = address.host;
  job->fileHostPort = address.port;
  job->key = address.key;
  job->localPath = std::move(localPath);
  if (thumbnail) {
    job->thumbnail1 = 1;
    job->width = job->height = SVFileTransferModel::kThumbnailSide;
  }
  return job;
}

Ptr pictureUpload(uint32_t appID, uint32_t fromUserID, uint32_t toUserID, const char* fileTypeKey,
                  std::string localPath) {
  auto job = upload(SVFileTransferModel::withSession(), fileTypeKey, 0);
  job->fromAppID = job->toAppID = appID;
  job->fromUserID = fromUserID;
  job->toUserID = toUserID;
  job->fileName = SVFileTransferModel::kPictureFileName;
  job->localPath = std::move(localPath);
  return job;
}

// The message's side of a chat media job: users and the sender's terminal type.
Ptr chatJob(const std::shared_ptr<SVChatMessaegModel>& message) {
  auto job = SVFileTransferModel::withSession();
  job->fromUserID = static_cast<uint32_t>(message->fromUserID);
  job->toUserID = static_cast<uint32_t>(message->toUserID());
  job->terminalType = message->fromTerminalType;
  job->fileType = message->contextType;
  job->userInfo = message;
  return job;
}

}  // namespace

Ptr SVFileTransferModel::withSession() {
  auto manager = SVKPManager::sharedInstance();
  auto job = create();
  job->enterHostName = manager->fileTransferEnterServerHost();
  job->enterHostPort = manager->fileTransferEnterServerPort();
  job->clientID = manager->clientID();
  job->clientKey = manager->clientKey();
  job->terminalType = manager->terminalType();
  job->accessToken = manager->accessToken();
  job->openID = manager->openID();
  job->tokenType = manager->tokenType();
  job->strBusinessName = kBusinessName;
  job->isCompress = false;
  return job;
}

Ptr SVFileTransferModel::chatUpload(const std::shared_ptr<SVChatMessaegModel>& message) {
  auto job = upload(chatJob(message), kChatFileTypeKey, 1);
  job->fromAppID = static_cast<uint32_t>(message->appID);
  job->toAppID = static_cast<uint32_t>(message->toAppID);
  job->localPath = (rt::Home::shared().documents() / message->localPath).string();
  job->fileName = message->fileName;
  return job;
}

Ptr SVFileTransferModel::chatDownload(const std::shared_ptr<SVChatMessaegModel>& message,
                                      const SVFileReference& address, std::string localPath, bool thumbnail) {
  auto job = download(chatJob(message), address, std::move(localPath), thumbnail);
  job->fromAppID = kChatAppID;
  job->toAppID = thumbnail ? kChatAppID : static_cast<uint32_t>(message->toAppID);
  return job;
}

Ptr SVFileTransferModel::broadcastPictureUpload(uint32_t currentUserID, uint32_t targetID, std::string localPath) {
  return pictureUpload(kChatAppID, currentUserID, targetID, kChatFileTypeKey, std::move(localPath));
}

Ptr SVFileTransferModel::broadcastThumbnailDownload(const SVFileReference& address, std::string localPath) {
  auto job = download(withSession(), address, std::move(localPath), true);
  job->fromAppID = job->toAppID = kChatAppID;
  job->fileType = kBroadcastFileType;
  return job;
}

Ptr SVFileTransferModel::friendZonePictureUpload(uint32_t currentUserID, std::string localPath) {
  return pictureUpload(kFriendZoneAppID, currentUserID, 0, kFriendZoneFileTypeKey, std::move(localPath));
}
