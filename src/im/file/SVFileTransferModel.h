#pragma once

// SVFileTransferModel: one file upload or download over the IM file service,
// filled by the caller and handed once to SVFileTransfer (uploadFile /
// downloadFile). The running task reads the fields and writes back
// fileHostName/fileHostPort after the entry step and, after an upload, key
// (the media address "host:port|file key"). A new job has every number 0,
// every text and callback empty and isCompress false.
//
// The static makers fill a job the way each caller does: the entry point and
// credentials of the session handed in, business name "kelpa", no compression, plus the ids and flags of a chat
// media upload or download, a broadcast picture or a friend-zone picture.
//
// Shared (std::shared_ptr); a plain holder with public fields and no lock.
// The caller fills it on its own thread before handing it over; afterwards
// only the transfer task writes it, on the transfer's queues. The callbacks
// are called on the main queue; errors are rt::Status values.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

class ImSessionAccess;
class SVChatMessaegModel;
struct FileReference;

class SVFileTransferModel {
 public:
  using Ptr = std::shared_ptr<SVFileTransferModel>;
  using ErrorBlock = std::function<void(const Ptr& model, const rt::Status& error)>;
  using ProgressBlock = std::function<void(const Ptr& model, float fraction)>;
  using SuccessBlock = std::function<void(const Ptr& model)>;

  static constexpr int32_t kTypeUpload = 1;
  static constexpr int32_t kTypeDownload = 2;
  static constexpr uint32_t kChatAppID = 2001;
  static constexpr uint32_t kFriendZoneAppID = 2002;
  static constexpr const char* kBusinessName = "kelpa";
  static constexpr const char* kChatFileTypeKey = "bigfile";
  static constexpr const char* kFriendZoneFileTypeKey = "friendfile";
  static constexpr const char* kPictureFileName = "123";
  static constexpr int32_t kThumbnailSide = 200;
  static constexpr int32_t kBroadcastFileType = 13;

  static Ptr create() { return std::make_shared<SVFileTransferModel>(); }

  // Entry point and credentials of the session, business name "kelpa", no
  // compression; the base of every maker below.
  static Ptr withSession(const ImSessionAccess& session);
  // A chat message's file: ids from the message (fromAppID its appID, the
  // sender's terminal type), fileType its content type, "bigfile", cache
  // flag 1, localPath the Documents folder joined with the message's
  // localPath, its fileName. userInfo holds the message.
  static Ptr chatUpload(const ImSessionAccess& session, const std::shared_ptr<SVChatMessaegModel>& message);
  // A received chat medium, or its 200 by 200 thumbnail, from the media
  // address into localPath. userInfo holds the message.
  static Ptr chatDownload(const ImSessionAccess& session, const std::shared_ptr<SVChatMessaegModel>& message,
                          const FileReference& address, std::string localPath, bool thumbnail);
  // A broadcast picture from the current user to the broadcast's target.
  static Ptr broadcastPictureUpload(const ImSessionAccess& session, uint32_t currentUserID, uint32_t targetID,
                                    std::string localPath);
  // The 200 by 200 thumbnail of a broadcast picture.
  static Ptr broadcastThumbnailDownload(const ImSessionAccess& session, const FileReference& address,
                                        std::string localPath);
  // A friend-zone picture of the current user (receiver 0).
  static Ptr friendZonePictureUpload(const ImSessionAccess& session, uint32_t currentUserID, std::string localPath);

  std::string enterHostName;
  uint32_t enterHostPort = 0;
  std::string fileHostName;
  uint32_t fileHostPort = 0;
  int32_t clientID = 0;
  std::string clientKey;
  int32_t terminalType = 0;
  std::string accessToken;
  std::string openID;
  std::string tokenType;  // carried, not used by the transfer
  uint32_t fromAppID = 0;
  uint32_t toAppID = 0;
  uint32_t fromUserID = 0;  // also the user id of the entry query
  uint32_t toUserID = 0;
  std::string strBusinessName;
  std::string strFileTypeKey;  // asked of the file-service entry; empty for downloads
  int32_t iCneedcache = 0;
  int32_t type = 0;  // kTypeUpload / kTypeDownload; not read by the transfer
  int32_t fileType = 0;
  int32_t encryptType = 0;
  std::string key;  // download: the file key; after an upload: the media address
  bool isCompress = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t thumbnail1 = 0;  // 1 asks for a thumbnail instead of the whole file
  std::string fileName;
  std::string localPath;
  std::string urlPath;  // the callers' own; never read

  ErrorBlock modelError;
  ProgressBlock progress;
  SuccessBlock uploadSuccessedBlock;
  SuccessBlock downloadSuccessedBlock;

  // The caller's context, given back through the job in the callbacks.
  std::any userInfo;
  std::vector<std::any> chatMessageArray;  // the callers' own; never read
};
