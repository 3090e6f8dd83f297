#pragma once

// What the friend-zone and class-circle sending benchmarks share: the
// stand-in back end in this process (InProcessStandIn) with the start-up installations of the
// stores, and its pupil signed in through the real login (profile, per-user
// folders, IM session with its file-service entry). Header-only; main thread.

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/support/InProcessStandIn.h"
#include "chat/ChatServices.h"
#include "foundation/FoundationRegistry.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "proto/WireValues.h"
#include "relations/RelationsRegistry.h"

namespace bench {

struct SignedInPupil : InProcessStandIn {
  explicit SignedInPupil(const std::string& name) : InProcessStandIn(name) {
    registerFoundationClasses();
    registerRelationsClasses();
    installChatStore();
    installFriendZoneServices();
  }

  // The whole login, up to the server list; aborts when it does not end signed in.
  void signIn() {
    const std::size_t lists = im->serverListServer().receivedCount(wire::CommandId::ServerList);
    const bool in = logIn([&] { return im->serverListServer().receivedCount(wire::CommandId::ServerList) > lists; },
                          std::chrono::seconds(20));
    if (!in || !friendzone::FriendZoneManager::current()) std::abort();
    rt::RunLoop::main().drain();
  }
};

}  // namespace bench
