#pragma once

// SVKEUploadAudioFile: hands recordings of the English module to the IM file
// transfer. sendVidioFilePath uploads one local file as the signed-in user
// and answers once on the main queue: the complete block with the file key
// (the part of the media address after its last "|"), or the failed block
// with the transfer's error, with code 1 for a file that is not there, 2 for
// a reply without a file key, or 3 when the transfer has not answered
// within timeOutSeconds (a silent upload must not hold its screen).
//
// shareUploader() is the one instance; a reset (rt::Singletons) drops it.
// Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/core/Json.h"

class SVKEUploadAudioFile : public std::enable_shared_from_this<SVKEUploadAudioFile> {
 public:
  using CompleteBlock = std::function<void(const std::string& fileKey)>;
  using FailedBlock = std::function<void(const rt::Status& error)>;

  static constexpr const char* kErrorDomain = "SVKEUploadAudioFile";
  static constexpr std::size_t kMaxBarIndex = 19999999;
  static constexpr double kDefaultTimeOutSeconds = 60;

  static std::shared_ptr<SVKEUploadAudioFile> shareUploader();

  static void resendFileModel(const SVFileTransferModel::Ptr& model);
  static std::optional<std::string> upLoadBackFileKey(const std::optional<std::string>& text);

  // fileInfo goes back with the job as its user info.
  void sendVidioFilePath(const std::string& path, const rt::Json& fileInfo, CompleteBlock completeBlock,
                         FailedBlock failedBlock);

  double timeOutSeconds() const { return timeOutSeconds_; }
  void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }

 private:
  double timeOutSeconds_ = kDefaultTimeOutSeconds;
};
