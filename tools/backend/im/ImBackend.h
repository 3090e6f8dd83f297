#pragma once

// backend::ImBackend: the IM side of the back-end stand-in, on loopback: the
// entry host's three services (login, server list, file-service entry), the IM
// server, the message-storage service and the file service (ImFileService),
// each an ImFrameServer sharing one in-memory directory of users, tokens and
// messages. The services that hold a
// session (server list, IM server, message storage) answer the session check;
// all answer keep-alives. Command handlers are added per service with on().
//
// Owned by a test or the run script (unique ownership); the services are
// thread-safe. start() reports a port that cannot be opened as a Status.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"
#include "tools/backend/im/ImDirectory.h"
#include "tools/backend/im/ImFrameServer.h"

namespace backend {

class ImFileService;

struct ImBackendConfig {
  std::string host = "127.0.0.1";
  // 0 takes an ephemeral port.
  uint16_t loginPort = 0;
  uint16_t serverListPort = 0;
  uint16_t fileEntryPort = 0;
  uint16_t imPort = 0;
  uint16_t messageStorePort = 0;
  // The file service's entry point and file server (ImFileService).
  uint16_t fileEnterPort = 0;
  uint16_t fileServerPort = 0;

  // The entry host's well-known ports; the other services ephemeral.
  static ImBackendConfig standard();
};

class ImBackend {
 public:
  static rt::Result<std::unique_ptr<ImBackend>> start(ImBackendConfig config = {});

  // The ports as bound (every one set once start() has answered).
  const ImBackendConfig& config() const { return config_; }
  ImDirectory& directory() { return directory_; }
  ImFrameServer& loginServer() { return login_; }
  ImFrameServer& serverListServer() { return serverList_; }
  ImFrameServer& fileEntryServer() { return fileEntry_; }
  ImFrameServer& imServer() { return im_; }
  ImFrameServer& messageStoreServer() { return messageStore_; }
  ImFileService& fileService() { return *fileService_; }

  // Use start(); public for make_unique only.
  explicit ImBackend(ImBackendConfig config);
  ~ImBackend();

 private:
  rt::Status listen();

  ImBackendConfig config_;
  ImDirectory directory_;
  // Declared before the servers: its handler on fileEntry_ must outlive them.
  std::unique_ptr<ImFileService> fileService_;
  ImFrameServer login_;
  ImFrameServer serverList_;
  ImFrameServer fileEntry_;
  ImFrameServer im_;
  ImFrameServer messageStore_;
};

}  // namespace backend
