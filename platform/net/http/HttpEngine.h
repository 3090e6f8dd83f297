#pragma once

// The process-wide driver of HTTP transfers: one worker thread running
// libcurl's multi interface, so any number of transfers move at once without
// a thread each and nothing waits on the main queue. start() and abort() may
// be called from any thread; the worker adds, drives and ends the transfers,
// and what the transfers report to their requests (progress, outcomes) goes
// to the main queue in one post per turn of the worker's loop. Connections
// are reused between transfers; cookies of the requests that opt in share one
// in-memory store. A deliberately leaked singleton; a reset (rt::Singletons)
// drops every transfer without a report and clears the cookies, and the
// requests of the dropped transfers forget their delegates and blocks (on the
// main thread, before the reset returns), so nothing they hold outlives them.

#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace net {

class HttpRequest;
class HttpTransfer;

class HttpEngine {
 public:
  static HttpEngine& shared();

  void start(std::shared_ptr<HttpTransfer> transfer);
  // Ends the transfer without a report; nothing when it has ended already.
  void abort(std::shared_ptr<HttpTransfer> transfer);
  void clearCookies();

 private:
  friend HttpEngine& rt::untilExit<HttpEngine>();
  HttpEngine();
  void run();
  // Worker: takes the queued commands and applies them to the multi handle.
  void applyCommands();
  void collectProgress();
  void collectEnded();
  // Posts what the turn collected to the main queue, in one post.
  void deliver();
  void resetAll();

  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  rt::ResetHook resetHook_;

  std::mutex mutex_;  // guards the commands below and resetsDone_
  std::condition_variable resetCv_;
  std::vector<std::shared_ptr<HttpTransfer>> starting_;
  std::vector<std::shared_ptr<HttpTransfer>> aborting_;
  bool clearCookies_ = false;
  std::uint64_t resetsAsked_ = 0;
  std::uint64_t resetsDone_ = 0;

  // Worker thread only.
  std::map<CURL*, std::shared_ptr<HttpTransfer>> running_;
  std::vector<rt::Queue::Work> deliveries_;
  // Requests of transfers a reset dropped, for resetAll() to let go (guarded by mutex_).
  std::vector<std::shared_ptr<HttpRequest>> abandoned_;
  std::thread worker_;
};

}  // namespace net
