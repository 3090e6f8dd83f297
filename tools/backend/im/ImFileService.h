#pragma once

// backend::ImFileService: the file side of the IM stand-in. It answers the
// file-service query (120 -> 121) on the entry host's file-entry service,
// runs the file service's entry point (102 -> 103, no session check) and the
// file server (session check required): uploads (100 -> 101: head, blocks,
// finish, resuming from the bytes already held of the same file), downloads
// (105 -> 106 then 107 blocks of 8,192 bytes from the asked index, the last
// flagged) and thumbnails (111 -> 112 with the whole thumbnail, a picture fitted into
// 200 x 200 pixels). Files, and
// the parts of unfinished uploads, are kept in memory.
//
// Fault switches: those of each ImFrameServer (entryServer(), fileServer()),
// and setFileFaults(): cut an upload's connection once it has delivered N
// bytes of the file in this connection.
//
// Owned by a test or the run script; thread-safe (handlers run on the
// servers' I/O threads, the store behind one mutex). start() reports a port
// that cannot be opened as a Status.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImFrameServer.h"

namespace backend {

struct ImStoredFile {
  std::string key;
  std::string bytes;
  std::string md5;            // upper-case hex
  std::string localFileName;  // as the uploader named it
  std::optional<std::string> thumbnail;
};

struct ImFileFaults {
  std::optional<uint64_t> cutUploadAfterBytes;  // file bytes per connection
};

class ImFileService {
 public:
  static constexpr size_t kBlockSize = 8192;
  // dwresult values of the stand-in's refusals.
  static constexpr int32_t kNoUpload = 2;     // a block or finish without a head
  static constexpr int32_t kDataMismatch = 3;  // size or MD5 of the bytes differ
  static constexpr uint32_t kNoSuchFile = 4;
  // A picture's thumbnail is at most this many pixels a side.
  static constexpr double kThumbnailSide = 200;

  // Registers the query handler on the backend's file-entry service and
  // starts the entry point and the file server on the ports the backend's
  // configuration gives (0: ephemeral) of its host.
  static rt::Result<std::unique_ptr<ImFileService>> start(ImBackend& backend);

  ImFrameServer& entryServer() { return entry_; }
  ImFrameServer& fileServer() { return files_; }

  void setFileFaults(ImFileFaults faults);

  // Stores a file under the key (as an upload would); a thumbnail, when given,
  // is what 111 answers, otherwise one made from the file (a picture scaled
  // to fit 200 x 200 pixels; other bytes as they are).
  void putFile(ImStoredFile file);
  std::optional<ImStoredFile> file(const std::string& key) const;
  std::vector<ImStoredFile> files() const;
  // Bytes held of an unfinished upload of that MD5 (upper-case), 0 when none.
  uint64_t partialSize(const std::string& md5) const;

  // Use start(); public for make_unique only.
  explicit ImFileService(ImDirectory& directory);

 private:
  struct Upload {
    uint64_t size = 0;
    std::string md5;
    int32_t verifyCode = 0;
    uint32_t fromUserId = 0;
    std::string bytes;
  };
  struct UploadOnConnection {
    std::string uploadId;
    uint64_t receivedHere = 0;
  };

  void onServiceQuery(ImRequest& request);
  void onEnter(ImRequest& request);
  void onUpload(ImRequest& request);
  void onDownload(ImRequest& request);
  void onThumbnail(ImRequest& request);

  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, ImStoredFile> filesByKey_;
  std::map<std::string, Upload> uploads_;  // by MD5 and size
  std::map<uint64_t, UploadOnConnection> connections_;
  ImFileFaults faults_;
  uint64_t nextKey_ = 1;

  ImFrameServer entry_;
  ImFrameServer files_;
};

}  // namespace backend
