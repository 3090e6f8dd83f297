/*
 * Wraps one recording in an upload job for the file transfer and turns its outcome into a single
 * answer. sendVidioFilePath checks the file, fills in the job, and ties its success block, its
 * error block and a timer to one shared Answer, where the first to arrive wins. The success path
 * passes the reply through upLoadBackFileKey to cut out the file key. The blocks hold the Answer
 * and not the uploader, so a reset during an upload does not lose the reply.
 */
#include "english/audio/SVKEUploadAudioFile.h"

#include <filesystem>
#include <mutex>

#include "foundation/session/CurrentUser.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/AfterDelay.h"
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
  // Both a missing id and one that std::stoul cannot read as a number become user 0 instead of an
  // exception.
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
  // "address|key" gives "key", and "a|b|key" does too, since the last bar counts. "key" and "|key"
  // come back unchanged: no bar, or nothing before it. "address|" gives an empty string, which the
  // sender treats as a missing key.
  if (bar == std::string::npos || bar == 0 || bar > kMaxBarIndex) return text;
  return text->substr(bar + 1);
}

void SVKEUploadAudioFile::sendVidioFilePath(const std::string& path, const rt::Json& fileInfo,
                                            CompleteBlock completeBlock, FailedBlock failedBlock) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // Posted to the queue so that this failure, too, reaches the caller after the method has
    // returned.
    rt::mainQueue()->async([failedBlock = std::move(failedBlock), path] {
      if (failedBlock) failedBlock(rt::Status::Error(kErrorDomain, 1, "no recording at " + path));
    });
    return;
  }
  // Whichever comes first, the transfer's answer or the time-out, is the one
  // answer; all three run on the main queue.
  struct Answer {
    // A plain bool is enough without a lock because everything that touches it runs on one queue.
    bool given = false;
    CompleteBlock complete;
    FailedBlock failed;
    void succeed(const std::string& key) {
      if (given) return;
      given = true;
      if (complete) complete(key);
    }
    void fail(const rt::Status& error) {
      if (given) return;
      given = true;
      if (failed) failed(error);
    }
  };
  // Shared by the three closures below, and freed when the last of them goes.
  auto answer = std::make_shared<Answer>();
  answer->complete = std::move(completeBlock);
  answer->failed = std::move(failedBlock);

  auto job = SVFileTransferModel::withSession(*SessionManagerAccess::shared());
  job->type = SVFileTransferModel::kTypeUpload;
  job->fromAppID = job->toAppID = SVFileTransferModel::kChatAppID;
  job->fromUserID = currentUserId();
  job->strFileTypeKey = SVFileTransferModel::kChatFileTypeKey;
  job->localPath = path;
  job->fileName = std::filesystem::path(path).filename().string();
  job->userInfo = fileInfo;
  job->uploadSuccessedBlock = [answer](const SVFileTransferModel::Ptr& done) {
    const auto key = upLoadBackFileKey(done->key);
    if (key && !key->empty()) {
      answer->succeed(*key);
    } else {
      answer->fail(rt::Status::Error(kErrorDomain, 2, "the upload's reply carries no file key"));
    }
  };
  job->modelError = [answer](const SVFileTransferModel::Ptr&, const rt::Status& error) { answer->fail(error); };
  // The timer is not cancelled on success; it still fires, finds given set and does nothing. The
  // limit is read now, so setTimeOutSeconds affects only later uploads. The double cast keeps
  // fractions such as 0.5 seconds.
  rt::afterDelay(std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(timeOutSeconds_)),
                 rt::mainQueue(), [answer] {
                   answer->fail(rt::Status::Error(kErrorDomain, 3, "the upload was not answered in time"));
                 });
  // Started last, once the job's fields and both blocks are in place.
  resendFileModel(job);
}
