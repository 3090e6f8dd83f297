/*
 * Builds the IM services around one directory and brings them up in a fixed order: the frame
 * servers listen first, then the handlers are installed, then the file service starts and its two
 * ports go into the config. The first step that fails hands its Status to the caller, and the
 * half-built backend is destroyed with its unique_ptr.
 */
#include "tools/backend/im/ImBackend.h"

#include "tools/backend/im/ImFileService.h"
#include "tools/backend/im/ImServices.h"

namespace backend {

ImBackendConfig ImBackendConfig::standard() {
  ImBackendConfig config;
  config.loginPort = 5070;
  config.serverListPort = 9000;
  config.fileEntryPort = 24567;
  return config;
}

ImBackend::ImBackend(ImBackendConfig config)
    : config_(std::move(config)),
      login_("im.login", directory_, false),
      serverList_("im.serverlist", directory_, true),
      fileEntry_("im.fileentry", directory_, false),
      im_("im.server", directory_, true),
      messageStore_("im.msgstore", directory_, true) {}

// Defined here, where ImFileService is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
ImBackend::~ImBackend() = default;

rt::Result<std::unique_ptr<ImBackend>> ImBackend::start(ImBackendConfig config) {
  auto backend = std::make_unique<ImBackend>(std::move(config));
  rt::Status status = backend->listen();
  if (!status.ok()) return status;
  installImServices(*backend);
  auto files = ImFileService::start(*backend);
  if (!files.ok()) return files.status();
  backend->fileService_ = std::move(*files);
  backend->config_.fileEnterPort = backend->fileService_->entryServer().port();
  backend->config_.fileServerPort = backend->fileService_->fileServer().port();
  return backend;
}

rt::Status ImBackend::listen() {
  const std::pair<ImFrameServer*, uint16_t*> services[] = {
      {&login_, &config_.loginPort}, {&serverList_, &config_.serverListPort}, {&fileEntry_, &config_.fileEntryPort},
      {&im_, &config_.imPort},       {&messageStore_, &config_.messageStorePort}};
  // Each port field is both request and result: a 0 goes in and the bound port replaces it.
  for (auto [server, port] : services) {
    rt::Status status = server->listen(config_.host, *port);
    if (!status.ok()) return status;
    *port = server->port();
  }
  return rt::Status::OK();
}

}  // namespace backend
