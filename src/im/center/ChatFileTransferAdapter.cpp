/*
 * Turns the centre's upload and download requests into SVFileTransfer jobs and folds each job's
 * separate error and success blocks into the one `done` the centre passed. Each job is filled
 * completely before it is handed over.
 */
#include "im/center/ChatFileTransferAdapter.h"

#include "im/file/FileReference.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SessionManagerAccess.h"

void ChatFileTransferAdapter::uploadFile(const std::shared_ptr<SVChatMessaegModel>& model,
                                           const std::string& localPath, UploadDone done) {
  auto job = SVFileTransferModel::chatUpload(*SessionManagerAccess::shared(), model);
  job->localPath = localPath;
  // Both blocks share `done`; the task calls exactly one of them, once.
  auto shared = std::make_shared<UploadDone>(std::move(done));
  // A failed upload passes an empty reference; a finished one passes OK and the key the job then
  // holds.
  job->modelError = [shared](const SVFileTransferModel::Ptr&, const rt::Status& error) { (*shared)(error, {}); };
  job->uploadSuccessedBlock = [shared](const SVFileTransferModel::Ptr& finished) {
    (*shared)(rt::Status::OK(), finished->key);
  };
  SVFileTransfer::sharedInstance()->uploadFile(job);
}

void ChatFileTransferAdapter::downloadFile(const std::shared_ptr<SVChatMessaegModel>& model,
                                             const Download& download, DownloadDone done) {
  // The centre has already parsed the reference, so its parts are only put together again here.
  FileReference address{download.host, download.port, download.key};
  auto job = SVFileTransferModel::chatDownload(*SessionManagerAccess::shared(), model, address, download.localPath,
                                               download.thumbnail);
  // `done` can be moved into one place only, so the two blocks hold it through a shared pointer.
  auto shared = std::make_shared<DownloadDone>(std::move(done));
  job->modelError = [shared](const SVFileTransferModel::Ptr&, const rt::Status& error) { (*shared)(error); };
  job->downloadSuccessedBlock = [shared](const SVFileTransferModel::Ptr&) { (*shared)(rt::Status::OK()); };
  SVFileTransfer::sharedInstance()->downloadFile(job);
}
