#include "english/audio/SVKEUploadAudioFile.h"

#include <filesystem>
#include <mutex>

#include "foundation/session/CurrentUser.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

struct UploaderSlot {
  UploaderSlot()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          instance.reset();
        }) {}

  std::mutex mutex;  // guards instance
  std::shared_ptr<SVKEUploadAudioFile> instance;
  rt::ResetHook resetHook;
};

uint32_t currentUserId() {
  const auto id = CurrentUser::currentUserId();
  if (!id) return 0;
  try {
    return static_cast<uint32_t>(std::stoul(*id));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::shared_ptr<SVKEUploadAudioFile> SVKEUploadAudioFile::shareUploader() {
  auto& slot = rt::untilExit<UploaderSlot>();
  slot.resetHook.arm();
  std::lock_guard lock(slot.mutex);
  if (!slot.instance) slot.instance = std::make_shared<SVKEUploadAudioFile>();
  return slot.instance;
}

void SVKEUploadAudioFile::resendFileModel(const SVFileTransferModel::Ptr& model) {
  if (model) SVFileTransfer::sharedInstance()->uploadFile(model);
}

std::optional<std::string> SVKEUploadAudioFile::upLoadBackFileKey(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto bar = text->rfind('|');
  if (bar == std::string::npos || bar == 0 || bar > kMaxBarIndex) return text;
  return text->substr(bar + 1);
}

void SVKEUploadAudioFile::sendVidioFilePath(const std::string& path, const rt::Json& fileInfo,
                                            CompleteBlock completeBlock, FailedBlock failedBlock) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    rt::mainQueue()->async([failedBlock = std::move(failedBlock), path] {
      if (failedBlock) failedBlock(rt::Status::Error(kErrorDomain, 1, "no recording at " + path));
    });
    return;
  }
  auto job = SVFileTransferModel::withSession(*SessionManagerAccess::shared());
  job->type = SVFileTransferModel::kTypeUpload;
  job->fromAppID = job->toAppID = SVFileTransferModel::kChatAppID;
  job->fromUserID = currentUserId();
  job->strFileTypeKey = SVFileTransferModel::kChatFileTypeKey;
  job->localPath = path;
  job->fileName = std::filesystem::path(path).filename().string();
  job->userInfo = fileInfo;
  // The job holds the blocks until it ends; exactly one of them runs.
  job->uploadSuccessedBlock = [completeBlock, failedBlock](const SVFileTransferModel::Ptr& done) {
    const auto key = upLoadBackFileKey(done->key);
    if (key && !key->empty()) {
      if (completeBlock) completeBlock(*key);
    } else if (failedBlock) {
      failedBlock(rt::Status::Error(kErrorDomain, 2, "the upload's reply carries no file key"));
    }
  };
  job->modelError = [failedBlock](const SVFileTransferModel::Ptr&, const rt::Status& error) {
    if (failedBlock) failedBlock(error);
  };
  resendFileModel(job);
}
