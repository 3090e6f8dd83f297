#pragma once

// SVBroadUploadImage: moves the photos of a mobile broadcast through the IM
// file transfer, one photo per call. uploadImg() starts the first photo of
// the batch (SVDownImageModel) that has no address yet; each result reaches
// the delegate, which records the address in the batch and calls again for
// the next photo, so photos go up strictly one after another and an
// interrupted batch resumes where it stopped. Every upload goes to the first
// receiver of the batch, from the current user, as app 2001, "bigfile".
//
// A reply without a file key is reported as an error of domain
// "返回数据解析错误", code 1; a transfer error reaches the delegate only while
// the photo is still without an address (a late error for a photo already
// up is ignored). No retry is made here.
//
// The matching download road (downImage) fetches a batch's addresses into
// the current user's media folder; no screen uses it. Keys from the wire go
// through FileReference: an unsafe key downloads nothing.
//
// Shared (std::shared_ptr); main queue only: calls come from the main queue
// and the transfer answers there. The delegate is held weakly.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/core/Status.h"

class MessageData;
class SVDownImageModel;

// The composer's side of the uploader. Optional operations: a delegate
// answers those it overrides.
class SVBroadUploadImageDelegate {
 public:
  virtual ~SVBroadUploadImageDelegate() = default;
  // A photo is up: its server address ("host:port|file key") and its local name.
  virtual void uploadImageSuccess(const std::string& /*address*/, const std::string& /*userData*/) {}
  // A photo failed: its local name and the error.
  virtual void uploadImageFail(const std::string& /*name*/, const rt::Status& /*error*/) {}
};

class SVBroadUploadImage : public std::enable_shared_from_this<SVBroadUploadImage> {
 public:
  static constexpr const char* kParseErrorDomain = "返回数据解析错误";
  static constexpr int32_t kTerminalType = 2;

  using CompleteBlock = std::function<void(const SVFileTransferModel::Ptr& job)>;
  using FailedBlock = std::function<void(const SVFileTransferModel::Ptr& job, const rt::Status& error)>;

  static std::shared_ptr<SVBroadUploadImage> create();

  void setDelegate(std::weak_ptr<SVBroadUploadImageDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SVBroadUploadImageDelegate> delegate() const { return delegate_.lock(); }
  // Kept for the caller; never read here.
  void setMessage(std::shared_ptr<MessageData> message) { message_ = std::move(message); }
  const std::shared_ptr<MessageData>& message() const { return message_; }
  void setRepCount(int repCount) { repCount_ = repCount; }
  int repCount() const { return repCount_; }

  // Starts the next photo still without an address; nothing when complete.
  bool uploadImg(const std::shared_ptr<SVDownImageModel>& batch);
  bool uploadImageByLocalPath(const std::string& name, const std::shared_ptr<SVDownImageModel>& batch);
  // The upload job of one file: the session's credentials and file entry,
  // terminal 2, app 2001 both ways, from the current user to toId, "kelpa",
  // "bigfile", no cache, no compression, file name "123", userInfo fileInfo.
  static SVFileTransferModel::Ptr makeUploadJob(const std::string& path, const std::string& fileInfo, int64_t toId);
  // Builds the upload job of one file and hands it to the file transfer.
  void sendImageFileByPath(const std::string& path, const std::string& fileInfo, int64_t toId,
                           CompleteBlock completeBlock, FailedBlock failedBlock);
  void uploadForSequentFinish(const SVFileTransferModel::Ptr& job);
  void uploadForSequentFailed(const SVFileTransferModel::Ptr& job, const rt::Status& err);

  // The download road.
  bool downImage(const std::shared_ptr<SVDownImageModel>& batch);
  bool downImageByPath(const std::string& address, const std::shared_ptr<SVDownImageModel>& batch);
  // Nothing for an address without ":" and "|" after it, or with an unsafe key.
  void fileDownByfilePath(const std::string& address, int64_t userId, CompleteBlock completeBlock,
                          FailedBlock failedBlock);
  void downImgSuccess(const SVFileTransferModel::Ptr& job);
  void downImgFile(const SVFileTransferModel::Ptr& job, const rt::Status& err);

  SVBroadUploadImage() = default;

 private:
  static std::string nameOf(const SVFileTransferModel::Ptr& job);

  std::weak_ptr<SVBroadUploadImageDelegate> delegate_;
  std::shared_ptr<MessageData> message_;
  int repCount_ = 0;
};
