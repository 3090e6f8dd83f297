#pragma once

// What the benchmark programs of the client's data share: the program's start
// and end (BenchMain.h), the IM stand-in with one signed-in user whose tokens
// the session manager holds and the chat message centre pointed at its
// message store, and a counting request delegate. Header-only; benchmarks run
// on the main thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/BenchMain.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "tools/backend/im/ImBackend.h"

namespace bench {

// CPU seconds of every thread of this process so far (user and system).
inline double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The IM stand-in with `userId` signed in for the client: the session manager
// holds the tokens and the chat message centre talks to the message store,
// reporting to `listener` on the main queue.
inline std::unique_ptr<backend::ImBackend> imSession(uint32_t userId, uint32_t clientId,
                                                     const std::shared_ptr<SVChatMessageCenterDelegate>& listener) {
  auto started = backend::ImBackend::start();
  if (!started.ok()) std::abort();
  auto im = std::move(*started);
  im->directory().addUser({userId, "pupil", "secret"});
  const auto token = im->directory().issueToken(userId, clientId);
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(static_cast<std::int32_t>(clientId), "key", 2);
  manager->setAccessToken(token.accessToken);
  manager->setOpenID(token.openID);
  auto center = SVChatMessageCenter::sharedInstance();
  center->setHostName("127.0.0.1");
  center->setHostPort(im->config().messageStorePort);
  center->addDelegate(listener, rt::mainQueue());
  return im;
}

// Counts the finishes and failures a data controller reports.
struct RequestCounter : SVRequestControllerDelegate {
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&, const RequestResult&) override {
    ++finished;
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                          const std::optional<rt::Status>&) override {
    ++failed;
  }
  int finished = 0;
  int failed = 0;
};

}  // namespace bench
