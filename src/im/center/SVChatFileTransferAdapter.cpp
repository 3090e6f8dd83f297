/*
 * Builds file-transfer jobs field by field from a chat model and the session singletons, then
 * starts them. Both directions begin with jobFor() for the shared fields and add their own: an
 * upload needs the entry server and the local file, a download the file server and key taken from
 * the message's reference. The job's error and success blocks end in the caller's single `done`.
 */
#include "im/center/SVChatFileTransferAdapter.h"

#include "im/file/SVFileTransfer.h"
#include "im/session/SVKPManager.h"
#include "im/session/SVKPManagerAddresses.h"

// Credentials are read anew for each job, so a job started after a new login carries the new ones.
// The direction, server and application ids are left to the caller, which must set them before
// starting the job.
std::shared_ptr<SVFileTransferModel> SVChatFileTransferAdapter::jobFor(const SVChatMessaegModel& model) {
  auto manager = SVKPManager::sharedInstance();
  auto job = SVFileTransferModel::create();
  job->clientID = static_cast<uint32_t>(manager->clientID());
  job->clientKey = manager->clientKey();
  job->accessToken = manager->accessToken();
  job->openID = manager->openID();
  job->tokenType = manager->tokenType();
  job->fromUserID = static_cast<uint32_t>(model.fromUserID);
  job->toUserID = static_cast<uint32_t>(model.toUserID());
  job->terminalType = model.fromTerminalType;
  job->fileType = model.contextType;
  job->isCompress = 0;
  job->strBusinessName = kBusinessName;
  return job;
}

void SVChatFileTransferAdapter::uploadFile(const std::shared_ptr<SVChatMessaegModel>& model,
                                           const std::string& localPath, UploadDone done) {
  auto job = jobFor(*model);
  auto addresses = SVKPManagerAddresses::sharedInstance();
  job->type = SVFileTransferModel::kTypeUpload;
  job->enterHostName = addresses->fileTransferEnterServerHost();
  job->enterHostPort = addresses->fileTransferEnterServerPort();
  job->fromAppID = model->appID;
  job->toAppID = static_cast<uint32_t>(model->toAppID);
  job->strFileTypeKey = kUploadFileTypeKey;
  job->iCneedcache = 1;
  job->localPath = localPath;
  job->fileName = model->fileName;
  // Both blocks share `done`; the task calls exactly one of them, once.
  auto shared = std::make_shared<UploadDone>(std::move(done));
  // On failure the reference is empty, so the caller must look at the status first.
  job->modelError = [shared](const SVFileTransferModel::Ptr&, const rt::Status& error) { (*shared)(error, {}); };
  job->uploadSuccessedBlock = [shared](const SVFileTransferModel::Ptr& finished) {
    (*shared)(rt::Status::OK(), finished->key);
  };
  SVFileTransfer::sharedInstance()->uploadFile(job);
}

void SVChatFileTransferAdapter::downloadFile(const std::shared_ptr<SVChatMessaegModel>& model,
                                             const Download& download, DownloadDone done) {
  auto job = jobFor(*model);
  job->type = SVFileTransferModel::kTypeDownload;
  // A download goes straight to the host named in the reference; the entry server is set for
  // uploads only.
  job->fileHostName = download.host;
  job->fileHostPort = download.port;
  job->key = download.key;
  job->localPath = download.localPath;
  job->fromAppID = kAppID;
  // A thumbnail is asked for with the fixed application id on both sides and a square size; a full
  // file keeps the model's receiving application id.
  if (download.thumbnail) {
    job->toAppID = kAppID;
    job->thumbnail1 = 1;
    job->width = job->height = kThumbnailSide;
  } else {
    job->toAppID = static_cast<uint32_t>(model->toAppID);
  }
  auto shared = std::make_shared<DownloadDone>(std::move(done));
  job->modelError = [shared](const SVFileTransferModel::Ptr&, const rt::Status& error) { (*shared)(error); };
  job->downloadSuccessedBlock = [shared](const SVFileTransferModel::Ptr&) { (*shared)(rt::Status::OK()); };
  SVFileTransfer::sharedInstance()->downloadFile(job);
}
