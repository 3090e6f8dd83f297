#pragma once

// What the friend-zone and class-circle sending benchmarks share: both halves
// of the back-end stand-in on loopback with their accounts joined, the client
// pointed at them, the start-up installations of the stores, and one pupil
// signed in through the real login (profile, per-user folders, IM session
// with its file-service entry). Header-only; main thread.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "chat/ChatServices.h"
#include "foundation/FoundationRegistry.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "proto/WireValues.h"
#include "relations/RelationsRegistry.h"
#include "request/core/RequestHosts.h"
#include "request/login/SVLoginDataController.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"

namespace bench {

struct SignedInPupil {
  std::unique_ptr<backend::HttpBackend> http;
  std::unique_ptr<backend::ImBackend> im;
  std::shared_ptr<SVLoginDataController> login;
  std::filesystem::path home;
  uint32_t userId = 0;

  explicit SignedInPupil(const std::string& name) {
    home = freshHome(name);
    auto startedHttp = backend::HttpBackend::start();
    auto startedIm = backend::ImBackend::start();
    if (!startedHttp.ok() || !startedIm.ok()) std::abort();
    http = std::move(startedHttp.value());
    im = std::move(startedIm.value());
    im->directory().shareAccounts(http->sharedData());
    backend::BackendUser account;
    account.userName = "pupil";
    account.password = "secret";
    account.realName = "韩梅梅";
    userId = static_cast<uint32_t>(http->data().addUser(account).userId);

    const auto& endpoints = http->endpoints();
    RequestHosts::Hosts hosts;
    hosts.apiHost = endpoints.host;
    hosts.apiPort = static_cast<std::uint16_t>(endpoints.apiPort);
    hosts.graphBaseURL = endpoints.graphBaseURL() + "/";
    hosts.uploadBaseURL = endpoints.uploadBaseURL();
    hosts.avatarBaseURL = endpoints.imageBaseURL();
    RequestHosts::configure(hosts);
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(backend::BackendData::kDefaultClientId, "client-key", 2);
    manager->setServerListHost(im->config().host, im->config().serverListPort);
    manager->setFileServiceEntryPort(im->config().fileEntryPort);
    SVLoginDataController::setLoginHost(im->config().host, im->config().loginPort);

    registerFoundationClasses();
    registerRelationsClasses();
    installChatStore();
    installFriendZoneServices();
  }

  // The whole login; aborts when it does not end signed in.
  void signIn() {
    const std::size_t lists = im->serverListServer().receivedCount(wire::CommandId::ServerList);
    auto outcome = std::make_shared<RequestCounter>();
    login = SVLoginDataController::create();
    login->setDelegate(outcome);
    login->doRequestLogin("pupil", "secret");
    const bool in = rt::RunLoop::main().runUntil(
        [&] {
          return outcome->failed > 0 ||
                 (outcome->finished > 0 && im->serverListServer().receivedCount(wire::CommandId::ServerList) > lists);
        },
        std::chrono::seconds(20));
    if (!in || outcome->failed > 0 || !friendzone::FriendZoneManager::current()) std::abort();
    rt::RunLoop::main().drain();
  }

  ~SignedInPupil() {
    SVKPManager::sharedInstance()->disconnect();
    rt::RunLoop::main().drain();
    im.reset();
    http->stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

}  // namespace bench
