#pragma once

// SVFileTransferModel: one file-transfer job, filled by the caller and handed
// to SVFileTransfer (uploadFile / downloadFile). type 1 is an upload, 2 a
// download. The task reads the fields and writes fileHostName/fileHostPort
// after the entry step and, after an upload, key ("host:port|file key").
//
// Shared (std::shared_ptr); a plain holder with public fields. The caller
// fills it before handing it over; afterwards only the transfer task writes
// it, on its own queue. The blocks are called on the main queue; errors are
// rt::Status values (domain, code, message).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

class SVFileTransferModel {
 public:
  using Ptr = std::shared_ptr<SVFileTransferModel>;
  using ErrorBlock = std::function<void(const Ptr& model, const rt::Status& error)>;
  using ProgressBlock = std::function<void(const Ptr& model, float fraction)>;
  using SuccessBlock = std::function<void(const Ptr& model)>;

  static constexpr int32_t kTypeUpload = 1;
  static constexpr int32_t kTypeDownload = 2;

  static Ptr create() { return std::make_shared<SVFileTransferModel>(); }

  int32_t type = 0;
  std::string enterHostName;
  uint16_t enterHostPort = 0;
  std::string fileHostName;
  uint16_t fileHostPort = 0;
  uint32_t clientID = 0;
  std::string clientKey;
  std::string openID;
  std::string accessToken;
  std::string tokenType;
  int32_t terminalType = 0;
  uint32_t fromAppID = 0;
  uint32_t toAppID = 0;
  uint32_t fromUserID = 0;
  uint32_t toUserID = 0;
  std::string strBusinessName;
  std::string strFileTypeKey;
  int32_t iCneedcache = 0;
  int32_t fileType = 0;
  int32_t encryptType = 0;
  int32_t isCompress = 0;
  std::string key;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t thumbnail1 = 0;
  std::string fileName;
  std::string localPath;

  ErrorBlock modelError;
  ProgressBlock progress;
  SuccessBlock uploadSuccessedBlock;
  SuccessBlock downloadSuccessedBlock;

  // The callers' own; the transfer never reads them.
  std::string urlPath;
  rt::Json userInfo;
  std::shared_ptr<void> chatMessageArray;
};
