/*
 * Builds ready-made transfer jobs for chat media, broadcast pictures and friend-zone pictures. The
 * makers start from withSession(), which copies the entry point and credentials out of the
 * session, and then layer on direction, addresses, ids and flags through the local helpers. Later
 * layers may overwrite earlier ones, so the order of the calls matters. Nothing is sent here and
 * no callback is set; the caller adds its blocks before handing the job over.
 */
#include "im/file/SVFileTransferModel.h"

#include "im/core/ImSessionAccess.h"
#include "im/file/FileReference.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"

namespace {

using Ptr = SVFileTransferModel::Ptr;

// Stamps the upload direction onto an existing job and returns the same object, so calls can be
// nested. The file type key matters beyond labelling: the entry step later looks up the file
// server with it.
Ptr upload(Ptr job, const char* fileTypeKey, int32_t cacheFlag) {
  job->type = SVFileTransferModel::kTypeUpload;
  job->strFileTypeKey = fileTypeKey;
  job->iCneedcache = cacheFlag;
  return job;
}

// Setting the host here lets the task skip the entry query, because a job with a non-empty
// fileHostName connects straight to that file server. strFileTypeKey can therefore stay empty for
// a download.
Ptr download(Ptr job, const FileReference& address, std::string localPath, bool thumbnail) {
  job->type = SVFileTransferModel::kTypeDownload;
  job->fileHostName = address.host;
  job->fileHostPort = address.port;
  job->key = address.key;
  job->localPath = std::move(localPath);
  // Without the thumbnail flag, width, height and thumbnail1 keep their 0 and the job asks for the
  // whole file.
  if (thumbnail) {
    job->thumbnail1 = 1;
    job->width = job->height = SVFileTransferModel::kThumbnailSide;
  }
  return job;
}

Ptr pictureUpload(const ImSessionAccess& session, uint32_t appID, uint32_t fromUserID, uint32_t toUserID,
                  const char* fileTypeKey, std::string localPath) {
  auto job = upload(SVFileTransferModel::withSession(session), fileTypeKey, 0);
  // Sender and receiver share one app id here, unlike a chat upload, which takes the two from its
  // message.
  job->fromAppID = job->toAppID = appID;
  job->fromUserID = fromUserID;
  job->toUserID = toUserID;
  job->fileName = SVFileTransferModel::kPictureFileName;
  job->localPath = std::move(localPath);
  return job;
}

// The message's side of a chat media job: users and the sender's terminal type.
Ptr chatJob(const ImSessionAccess& session, const std::shared_ptr<SVChatMessaegModel>& message) {
  auto job = SVFileTransferModel::withSession(session);
  job->fromUserID = static_cast<uint32_t>(message->fromUserID);
  job->toUserID = static_cast<uint32_t>(message->toUserID());
  // Replaces the terminal type withSession() took from the credentials, so this has to come after
  // that call.
  job->terminalType = message->fromTerminalType;
  job->fileType = message->contextType;
  // The job now shares ownership of the message, which stays alive at least as long as the job
  // holds it.
  job->userInfo = message;
  return job;
}

}  // namespace

Ptr SVFileTransferModel::withSession(const ImSessionAccess& session) {
  // The credentials are read once, so the job's fields come from a single snapshot; a later change
  // in the session does not reach a job already made.
  const auto credentials = session.credentials();
  auto job = create();
  job->enterHostName = session.fileTransferEnterServerHost();
  job->enterHostPort = session.fileTransferEnterServerPort();
  job->clientID = credentials.clientID;
  job->clientKey = credentials.clientKey;
  job->terminalType = credentials.terminalType;
  job->accessToken = credentials.accessToken;
  job->openID = credentials.openID;
  job->tokenType = credentials.tokenType;
  job->strBusinessName = kBusinessName;
  job->isCompress = false;
  return job;
}

Ptr SVFileTransferModel::chatUpload(const ImSessionAccess& session,
                                    const std::shared_ptr<SVChatMessaegModel>& message) {
  auto job = upload(chatJob(session, message), kChatFileTypeKey, 1);
  job->fromAppID = static_cast<uint32_t>(message->appID);
  job->toAppID = static_cast<uint32_t>(message->toAppID);
  // The message's path is expected to be relative to Documents: "a/b.jpg" becomes
  // <Documents>/a/b.jpg.
  job->localPath = (rt::Home::shared().documents() / message->localPath).string();
  job->fileName = message->fileName;
  return job;
}

Ptr SVFileTransferModel::chatDownload(const ImSessionAccess& session,
                                      const std::shared_ptr<SVChatMessaegModel>& message,
                                      const FileReference& address, std::string localPath, bool thumbnail) {
  auto job = download(chatJob(session, message), address, std::move(localPath), thumbnail);
  job->fromAppID = kChatAppID;
  // A thumbnail is requested with the chat app id on both sides; only the whole file uses the
  // message's own receiver app id.
  job->toAppID = thumbnail ? kChatAppID : static_cast<uint32_t>(message->toAppID);
  return job;
}

Ptr SVFileTransferModel::broadcastPictureUpload(const ImSessionAccess& session, uint32_t currentUserID,
                                                uint32_t targetID, std::string localPath) {
  return pictureUpload(session, kChatAppID, currentUserID, targetID, kChatFileTypeKey, std::move(localPath));
}

Ptr SVFileTransferModel::broadcastThumbnailDownload(const ImSessionAccess& session, const FileReference& address,
                                                    std::string localPath) {
  // There is no message behind this job, so the terminal type stays the session's and userInfo is
  // left empty for the caller.
  auto job = download(withSession(session), address, std::move(localPath), true);
  job->fromAppID = job->toAppID = kChatAppID;
  job->fileType = kBroadcastFileType;
  return job;
}

Ptr SVFileTransferModel::friendZonePictureUpload(const ImSessionAccess& session, uint32_t currentUserID,
                                                 std::string localPath) {
  // The 0 is the receiver's user id, since a friend-zone picture is not addressed to one user.
  return pictureUpload(session, kFriendZoneAppID, currentUserID, 0, kFriendZoneFileTypeKey, std::move(localPath));
}
