/*
 * Serves the file side of the IM protocol from memory. A client is led in two hops: the query
 * names the entry point, and the entry point names the file server, where uploads and downloads
 * take place. An upload is a Head, then Blocks, then a Finish on one connection; connections_ ties
 * that connection to an entry in uploads_, and a Finish that passes its checks turns the entry
 * into a stored file under a new key. The handlers share these maps under mutex_ and release it
 * before they reply.
 */
#include "tools/backend/im/ImFileService.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Arc4Util.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/Image.h"
#include "tools/backend/im/LoopbackConnection.h"
#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/ServiceEnter.pb.h"

namespace backend {

namespace {

// The size is part of the id, so heads with one MD5 but sizes 10 and 20 open two separate uploads.
std::string uploadIdOf(const std::string& md5, uint64_t size) { return md5 + ":" + std::to_string(size); }

int32_t verifyCodeOf(const std::string& bytes) {
  // Content of exactly kFileVerifyLength bytes takes the second way, where the cut still keeps it
  // whole.
  if (bytes.size() < Adler32Util::kFileVerifyLength) return Adler32Util::encodeAdler32_FileMin(bytes);
  return Adler32Util::encodeAdler32_FileMax1(std::string_view(bytes).substr(0, Adler32Util::kFileVerifyLength));
}

wire::UploadFileAck uploadAck(int32_t result) {
  wire::UploadFileAck ack;
  ack.set_dwresult(result);
  return ack;
}

// The file service's thumbnail of a picture: at most 200 pixels a side, the
// picture's shape kept; a smaller picture as it is. Bytes that are no
// picture are answered as they are.
std::string thumbnailOf(const std::string& bytes) {
  auto picture = ui::Image::imageWithData(bytes);
  if (!picture.ok()) return bytes;
  const double w = (*picture)->pixelWidth(), h = (*picture)->pixelHeight();
  const double side = ImFileService::kThumbnailSide;
  if (w <= side && h <= side) return bytes;
  // The smaller ratio fits both sides: 800 x 400 gives min(0.25, 0.5), so 200 x 100. For 1000 x 2
  // the height comes to 0.4 and rounds to 0, which the max below lifts to 1.
  const double r = std::min(side / w, side / h);
  auto small = (*picture)->scaledToSize({std::max(1.0, std::round(w * r)), std::max(1.0, std::round(h * r))});
  if (!small) return bytes;
  auto jpeg = small->jpegData();
  return jpeg.ok() ? *jpeg : bytes;
}

}  // namespace

ImFileService::ImFileService(ImDirectory& directory)
    : entry_("im.fileenter", directory, false), files_("im.fileserver", directory, true) {}

rt::Result<std::unique_ptr<ImFileService>> ImFileService::start(ImBackend& backend) {
  auto service = std::make_unique<ImFileService>(backend.directory());
  const std::string& host = backend.config().host;
  const std::pair<ImFrameServer*, uint16_t> servers[] = {{&service->entry_, backend.config().fileEnterPort},
                                                         {&service->files_, backend.config().fileServerPort}};
  for (auto [server, port] : servers) {
    rt::Status status = server->listen(host, port);
    // Returning here destroys the service. The handlers are registered only after both ports are
    // open, so the backend then holds no pointer to it.
    if (!status.ok()) return status;
  }
  // The handlers keep a plain pointer, which stays valid when the unique_ptr moves to the caller.
  // The one on the backend's server needs the service to live as long as queries can reach it.
  ImFileService* self = service.get();
  backend.fileEntryServer().on(wire::CommandId::FileServiceQuery, [self](ImRequest& r) { self->onServiceQuery(r); });
  service->entry_.on(wire::CommandId::FileServerEnter, [self](ImRequest& r) { self->onEnter(r); });
  service->files_.on(wire::CommandId::UploadFile, [self](ImRequest& r) { self->onUpload(r); });
  service->files_.on(wire::CommandId::DownloadFile, [self](ImRequest& r) { self->onDownload(r); });
  service->files_.on(wire::CommandId::DownloadThumbnail, [self](ImRequest& r) { self->onThumbnail(r); });
  return service;
}

void ImFileService::setFileFaults(ImFileFaults faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void ImFileService::putFile(ImStoredFile file) {
  // Upper case, because onUpload compares this MD5 with the client's as plain text.
  if (file.md5.empty()) file.md5 = rt::md5Hex(file.bytes, true);
  std::lock_guard lock(mutex_);
  // std::move is only a cast, so file.key is still whole when the map looks it up. A file already
  // under that key is replaced.
  filesByKey_[file.key] = std::move(file);
}

// Answers a copy, so callers can go on reading the bytes after the lock is released.
std::optional<ImStoredFile> ImFileService::file(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = filesByKey_.find(key);
  if (it == filesByKey_.end()) return std::nullopt;
  return it->second;
}

std::vector<ImStoredFile> ImFileService::files() const {
  std::lock_guard lock(mutex_);
  std::vector<ImStoredFile> all;
  for (const auto& [key, file] : filesByKey_) all.push_back(file);
  return all;
}

uint64_t ImFileService::partialSize(const std::string& md5) const {
  std::lock_guard lock(mutex_);
  // The ids hold MD5 and size, so a search by MD5 alone has to scan. If two sizes are held, the
  // first id in text order answers: one ending in ":10" comes before one ending in ":9".
  for (const auto& [id, upload] : uploads_)
    if (upload.md5 == md5) return upload.bytes.size();
  return 0;
}

// Addresses: each known service key names its server, a second address behind a ","
// that clients must not use.

namespace {

void addServer(wire::ServiceEnterAck& ack, const std::string& key, const std::string& host, uint16_t port) {
  // An unknown key is skipped without an error, so the answer may name fewer servers than the
  // client asked for.
  if (key != wire::kServiceKeyBigFile && key != wire::kServiceKeyFriendFile && key != wire::kServiceKeySmallFile) return;
  auto* server = ack.add_servers();
  server->set_strkey(key);
  const std::string text = host + ":" + std::to_string(port) + ",127.0.0.1:1";
  server->set_bytesservers(Arc4Util::encodeArc4_data(text, Arc4Util::getArc4PasswordType()));
}

}  // namespace

void ImFileService::onServiceQuery(ImRequest& request) {
  auto query = request.decode<wire::ServiceEnterReq>();
  if (!query.ok()) return request.closeConnection();
  wire::ServiceEnterAck ack;
  // The address is read for each query, so a later advertise() on the entry point shows in the
  // next answer.
  for (const auto& key : query->keys()) addServer(ack, key, entry_.advertisedHost(), entry_.advertisedPort());
  request.reply(wire::CommandId::FileServiceQueryAck, ack);
}

void ImFileService::onEnter(ImRequest& request) {
  auto enter = request.decode<wire::ServiceEnterReq>();
  if (!enter.ok()) return request.closeConnection();
  wire::ServiceEnterAck ack;
  for (const auto& key : enter->keys()) addServer(ack, key, files_.advertisedHost(), files_.advertisedPort());
  request.reply(wire::CommandId::FileServerEnterAck, ack);
}

// Upload.

void ImFileService::onUpload(ImRequest& request) {
  auto upload = request.decode<wire::uploadFileReq>();
  if (!upload.ok()) return request.closeConnection();
  const uint64_t connection = request.connection()->id();
  wire::UploadFileAck ack = uploadAck(0);
  bool cut = false;
  {
    // Held for the switch only: the reply and the close below call into the frame server, which
    // has a lock of its own.
    std::lock_guard lock(mutex_);
    switch (static_cast<wire::UploadStep>(upload->dwsubcmd())) {
      case wire::UploadStep::Head: {
        const auto& head = upload->headreq();
        for (const auto& [key, stored] : filesByKey_) {
          // Content already stored under the same MD5 and size is answered with its key at once,
          // and no upload is opened for it.
          if (stored.md5 == head.strmd5() && stored.bytes.size() == head.ddwfilesize()) {
            ack.set_strfilekey(key);
            break;
          }
        }
        if (ack.has_strfilekey()) break;
        const std::string id = uploadIdOf(head.strmd5(), head.ddwfilesize());
        // Finds the parts held of this file or starts an empty upload; held bytes are left alone,
        // which is what makes resuming work. If 16,384 bytes arrived before a connection broke,
        // the next head is answered with 16384.
        auto& held = uploads_[id];
        held.size = head.ddwfilesize();
        held.md5 = head.strmd5();
        held.verifyCode = head.dwfileverifycode();
        held.fromUserId = head.dwfromuserid();
        connections_[connection] = {id, 0};
        ack.set_ddwexistfilesize(held.bytes.size());
        break;
      }
      case wire::UploadStep::Block: {
        auto on = connections_.find(connection);
        // The connection's entry can outlast its upload, since another connection may have
        // finished or dropped the same id; both lookups must succeed.
        auto held = on == connections_.end() ? uploads_.end() : uploads_.find(on->second.uploadId);
        if (held == uploads_.end()) {
          ack = uploadAck(kNoUpload);
          break;
        }
        const std::string& bytes = upload->blockreq().bytesfileblock();
        // An overrun drops the whole upload: with size 10,000 and 8,192 bytes held, a block of
        // 4,096 makes 12,288, and the next head starts again from 0.
        if (held->second.bytes.size() + bytes.size() > held->second.size) {
          uploads_.erase(held);
          connections_.erase(on);
          ack = uploadAck(kDataMismatch);
          break;
        }
        // Blocks are appended in order of arrival and no offset is read, so the client must go on
        // from the size the head answered.
        held->second.bytes += bytes;
        on->second.receivedHere += bytes.size();
        // Tested after the bytes are stored, so they survive the cut. A limit of 10,000 with
        // blocks of 8,192 cuts after the second block, at 16,384.
        cut = faults_.cutUploadAfterBytes && on->second.receivedHere >= *faults_.cutUploadAfterBytes;
        // Blocks are not answered.
        if (!cut) return;
        break;
      }
      case wire::UploadStep::Finish: {
        auto on = connections_.find(connection);
        auto held = on == connections_.end() ? uploads_.end() : uploads_.find(on->second.uploadId);
        if (held == uploads_.end()) {
          ack = uploadAck(kNoUpload);
          break;
        }
        // Taken out of both maps before the checks, so a failed finish leaves nothing to resume.
        Upload done = std::move(held->second);
        uploads_.erase(held);
        connections_.erase(on);
        if (done.bytes.size() != done.size || rt::md5Hex(done.bytes, true) != done.md5 ||
            verifyCodeOf(done.bytes) != done.verifyCode) {
          ack = uploadAck(kDataMismatch);
          break;
        }
        const std::string extension =
            std::filesystem::path(upload->finishreq().strlocalfilename()).extension().string();
        ImStoredFile stored;
        // The counter keeps keys apart even for equal content. The bytes are hashed here, so they
        // may be moved away only afterwards.
        stored.key = "kelpa/" + std::to_string(done.fromUserId) + "/" + std::to_string(nextKey_++) + "-" +
                     rt::md5Hex(done.bytes) + extension;
        stored.bytes = std::move(done.bytes);
        stored.md5 = done.md5;
        stored.localFileName = upload->finishreq().strlocalfilename();
        ack.set_strfilekey(stored.key);
        filesByKey_[stored.key] = std::move(stored);
        break;
      }
      default:
        ack = uploadAck(kNoUpload);
        break;
    }
  }
  if (cut) {
    rt::Log::info("im.fileserver: cutting the upload on connection {}", connection);
    return request.closeConnection();
  }
  request.reply(wire::CommandId::UploadFileAck, ack);
}

// Download.

void ImFileService::onDownload(ImRequest& request) {
  auto asked = request.decode<wire::FileTaskDownLoadRequest>();
  if (!asked.ok()) return request.closeConnection();
  // Works on a copy, so mutex_ is not held while the blocks go out.
  auto stored = file(asked->strfilekey());
  wire::FileTaskDownLoadResponse head;
  if (!stored) {
    head.set_dwresult(kNoSuchFile);
    return request.reply(wire::CommandId::DownloadFileAck, head);
  }
  head.set_dwresult(0);
  head.set_ddwfilesize(stored->bytes.size());
  head.set_strfilemd5(stored->md5);
  request.reply(wire::CommandId::DownloadFileAck, head);
  // An index past the end is pulled back to the size; otherwise the subtraction below would wrap
  // around.
  uint64_t offset = std::min<uint64_t>(asked->ddwbeginfileindex(), stored->bytes.size());
  // Runs at least once, so an empty file or an index at the end still gets one empty, flagged
  // block. 20,000 bytes from index 0 go out as 8,192, 8,192 and 3,616.
  do {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlockSize, stored->bytes.size() - offset));
    wire::FileTaskDownLoadTrans block;
    block.set_bytesfileblock(stored->bytes.substr(offset, length));
    block.set_cencrypttype(0);
    offset += length;
    block.set_dwflag(offset >= stored->bytes.size() ? wire::kLastBlockFlag : 0);
    request.reply(wire::CommandId::DownloadFileBlock, block);
  } while (offset < stored->bytes.size());
}

void ImFileService::onThumbnail(ImRequest& request) {
  auto asked = request.decode<wire::FileTaskDownLoadRequest>();
  if (!asked.ok()) return request.closeConnection();
  auto stored = file(asked->strfilekey());
  wire::FileTaskDownLoadResponse reply;
  if (!stored) {
    reply.set_dwresult(kNoSuchFile);
  } else {
    reply.set_dwresult(0);
    if (!stored->thumbnail) {
      stored->thumbnail = thumbnailOf(stored->bytes);
      std::lock_guard lock(mutex_);
      // Looked up again because the lock was free while the thumbnail was made; storing it spares
      // later requests the scaling.
      if (auto it = filesByKey_.find(stored->key); it != filesByKey_.end()) it->second.thumbnail = stored->thumbnail;
    }
    reply.set_bytesfilecontent(*stored->thumbnail);
  }
  request.reply(wire::CommandId::DownloadThumbnailAck, reply);
}

}  // namespace backend
