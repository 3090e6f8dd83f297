/*
 * Uploads a set's next file and turns the end of the transfer into a report to the delegate.
 * uploadImage picks the file, uploadImageByLocalPath builds the job, and the job's two callbacks
 * lead to the uploadForSequent methods. The file's name travels in the job's userInfo, which is
 * how a report finds its picture again.
 */
#include "friendzone/data/SVFZImageUpload.h"

#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SessionManagerAccess.h"
#include "request/core/RequestHosts.h"

namespace {

// No user, an id that isn't a number and one too large for stoul all give 0.
uint32_t uploaderUserId() {
  const auto id = CurrentUser::currentUserId();
  if (!id) return 0;
  try {
    return static_cast<uint32_t>(std::stoul(*id));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// The pointer form of any_cast yields null for another type instead of throwing, so a missing job
// or foreign userInfo gives an empty name.
std::string SVFZImageUpload::nameOf(const SVFileTransferModel::Ptr& job) {
  const auto* name = job ? std::any_cast<std::string>(&job->userInfo) : nullptr;
  return name ? *name : std::string();
}

// True doesn't mean that an upload began: a null or finished set gives it too.
bool SVFZImageUpload::uploadImage(const std::shared_ptr<SVFZImageUploadModel>& set) {
  if (!set) return true;
  if (auto next = set->nextToUpload()) uploadImageByLocalPath(*next, set);
  return true;
}

bool SVFZImageUpload::uploadImageByLocalPath(const std::string& name, const std::shared_ptr<SVFZImageUploadModel>& set) {
  auto job = SVFileTransferModel::friendZonePictureUpload(*SessionManagerAccess::shared(), uploaderUserId(),
                                                          SVFZImageUploadModel::getUrl(name));
  job->terminalType = kTerminalType;
  job->userInfo = name;
  // Held weakly, so a running job doesn't keep the uploader alive.
  job->uploadSuccessedBlock = [weak = weak_from_this()](const SVFileTransferModel::Ptr& done) {
    if (auto self = weak.lock()) self->uploadForSequentFinish(done);
  };
  std::weak_ptr<SVFZImageUploadModel> weakSet = set;
  job->modelError = [weak = weak_from_this(), weakSet, name](const SVFileTransferModel::Ptr& failed,
                                                             const rt::Status& error) {
    auto self = weak.lock();
    auto set = weakSet.lock();
    if (self && set && set->isNotUploaded(name)) self->uploadForSequentFailed(failed, error);
  };
  SVFileTransfer::sharedInstance()->uploadFile(job);
  return true;
}

std::string SVFZImageUpload::downloadBase() {
  std::string host = RequestHosts::current().avatarBaseURL;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/noneeddelfiles/2002/kelpa";
}

// "host:80|abc" is cut to "abc"; without a bar the whole text is the key.
std::string SVFZImageUpload::downloadUrl(const std::string& mediaAddress) {
  const auto bar = mediaAddress.rfind('|');
  const std::string key = bar == std::string::npos ? mediaAddress : mediaAddress.substr(bar + 1);
  return downloadBase() + "/" + key;
}

void SVFZImageUpload::uploadForSequentFinish(const SVFileTransferModel::Ptr& job) {
  if (!job || job->key.empty()) {
    uploadForSequentFailed(job, rt::Status::Error(kParseErrorDomain, 1, "the reply carries no file key"));
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->onUploadSuccess(downloadUrl(job->key), nameOf(job));
}

void SVFZImageUpload::uploadForSequentFailed(const SVFileTransferModel::Ptr& job, const rt::Status& error) {
  if (auto delegate = delegate_.lock()) delegate->onUploadFailed(nameOf(job), error);
}
