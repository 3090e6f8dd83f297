#pragma once

// SVFZImageUpload: uploads the files of an upload set one at a time through
// the IM file transfer (a friend-zone file: app 2002, "friendfile", terminal
// 2) and tells its delegate, per file, the address the file got or the
// error. The address is the friend zone's download base on the file host,
// "http://<file host>:8086/noneeddelfiles/2002/kelpa/<file key>", the file key
// being the part of the transfer's media address after its last "|". A
// reply without a key fails with "返回数据解析错误", code 1. A late failure of
// a file already recorded as uploaded is dropped. The uploader never moves on
// by itself: the delegate records the address and asks for the next file.
//
// Shared (make with create()); main thread, except that uploadImage may be
// called from any thread. Reports on the main thread; a report after the
// uploader or its set went away is dropped.

#include <functional>
#include <memory>
#include <string>

#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/core/Status.h"

class SVFZImageUploadModel;

class SVFZImageUploadDelegate {
 public:
  virtual ~SVFZImageUploadDelegate() = default;
  virtual void onUploadSuccess(const std::string& url, const std::string& name) = 0;
  virtual void onUploadFailed(const std::string& name, const rt::Status& error) = 0;
};

class SVFZImageUpload : public std::enable_shared_from_this<SVFZImageUpload> {
 public:
  static constexpr const char* kParseErrorDomain = "返回数据解析错误";
  static constexpr int kTerminalType = 2;

  static std::shared_ptr<SVFZImageUpload> create() { return std::make_shared<SVFZImageUpload>(); }

  void setDelegate(std::weak_ptr<SVFZImageUploadDelegate> delegate) { delegate_ = std::move(delegate); }

  // Starts the upload of the set's first file still without an address;
  // nothing for a complete set.
  bool uploadImage(const std::shared_ptr<SVFZImageUploadModel>& set);
  bool uploadImageByLocalPath(const std::string& name, const std::shared_ptr<SVFZImageUploadModel>& set);

  // The download address of a transfer's media address ("host:port|key").
  static std::string downloadUrl(const std::string& mediaAddress);
  // The friend zone's download base on the configured file host.
  static std::string downloadBase();

 private:
  void uploadForSequentFinish(const SVFileTransferModel::Ptr& job);
  void uploadForSequentFailed(const SVFileTransferModel::Ptr& job, const rt::Status& error);
  static std::string nameOf(const SVFileTransferModel::Ptr& job);

  std::weak_ptr<SVFZImageUploadDelegate> delegate_;
};
