/*
 * Carries transfers from the calling threads to one worker and their results to the main queue.
 * Callers put commands in lists guarded by the mutex and wake the worker. Each turn of its loop
 * applies the commands, lets libcurl move data, gathers progress and outcomes, and posts them
 * together. After construction other threads touch the multi handle only to wake it, which libcurl
 * permits.
 */
#include "platform/net/http/HttpEngine.h"

#include <chrono>
#include <utility>
#include <vector>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpTransfer.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/core/UntilExit.h"

namespace net {

HttpEngine& HttpEngine::shared() {
  auto& engine = rt::untilExit<HttpEngine>();
  engine.resetHook_.arm();
  return engine;
}

HttpEngine::HttpEngine() : resetHook_([this] { resetAll(); }) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  share_ = curl_share_init();
  // Every handle that touches the share runs on the worker, so it needs no lock.
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  // Started last, since run() uses the handles set up above; detached, since its loop has no exit.
  worker_ = std::thread([this] { run(); });
  worker_.detach();
}

void HttpEngine::start(std::shared_ptr<HttpTransfer> transfer) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    // A command already waiting has woken the worker, which takes this one with it.
    wake = starting_.empty() && aborting_.empty();
    starting_.push_back(std::move(transfer));
  }
  if (wake) curl_multi_wakeup(multi_);
}

void HttpEngine::abort(std::shared_ptr<HttpTransfer> transfer) {
  if (!transfer) return;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    wake = starting_.empty() && aborting_.empty();
    aborting_.push_back(std::move(transfer));
  }
  if (wake) curl_multi_wakeup(multi_);
}

void HttpEngine::clearCookies() {
  {
    std::lock_guard lock(mutex_);
    clearCookies_ = true;
  }
  curl_multi_wakeup(multi_);
}

void HttpEngine::resetAll() {
  std::unique_lock lock(mutex_);
  // Tickets let one turn confirm several resets: if the worker sees 3 asked and sets resetsDone_
  // to 3, the waits for 1, 2 and 3 all end.
  const auto ticket = ++resetsAsked_;
  lock.unlock();
  curl_multi_wakeup(multi_);
  lock.lock();
  if (!resetCv_.wait_for(lock, std::chrono::seconds(5), [&] { return resetsDone_ >= ticket; })) {
    rt::Log::error("HTTP engine: the worker did not confirm a reset");
  }
  // The requests whose transfers the reset dropped hear nothing more: their
  // delegates and blocks go, here on the main thread, so that a request and a
  // helper holding each other through its blocks are freed.
  std::vector<std::shared_ptr<HttpRequest>> dropped;
  dropped.swap(abandoned_);
  // Unlocked before the requests are cancelled, because cancelling can call abort(), which takes
  // the same mutex.
  lock.unlock();
  for (auto& request : dropped) {
    if (!request->isFinished()) request->clearDelegatesAndCancel();
  }
}

void HttpEngine::run() {
  for (;;) {
    applyCommands();
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    // Progress is gathered before outcomes, so within one post a request's progress comes ahead of
    // its end.
    collectProgress();
    collectEnded();
    deliver();
    // Sleeps until a socket is ready, a wake-up arrives or a second passes. A wake-up sent before
    // the poll begins makes it return at once, so no command is missed.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
}

void HttpEngine::applyCommands() {
  std::vector<std::shared_ptr<HttpTransfer>> starting;
  std::vector<std::shared_ptr<HttpTransfer>> aborting;
  bool clearCookies = false;
  std::uint64_t resets = 0;
  {
    // The lists are swapped out under the lock, so the libcurl calls below do not hold up callers.
    std::lock_guard lock(mutex_);
    starting.swap(starting_);
    aborting.swap(aborting_);
    clearCookies = std::exchange(clearCookies_, false);
    resets = resetsAsked_;
  }
  // Only this thread writes resetsDone_, so it can read it here without the lock.
  const bool reset = resets != resetsDone_;
  // Starts go before aborts, so a transfer started and aborted in the same batch is found in
  // running_ and removed.
  for (auto& transfer : starting) {
    CURL* easy = transfer->handle();
    if (transfer->usesCookies()) {
      curl_easy_setopt(easy, CURLOPT_SHARE, share_);
      curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // turns the cookie engine on, reads no file
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      // A transfer libcurl refuses still reports an outcome, by the same route as the others.
      deliveries_.push_back(transfer->ended(CURLE_FAILED_INIT));
      continue;
    }
    running_.emplace(easy, std::move(transfer));
  }
  for (auto& transfer : aborting) {
    auto found = running_.find(transfer->handle());
    if (found == running_.end()) continue;
    curl_multi_remove_handle(multi_, found->first);
    running_.erase(found);
  }
  if (reset) {
    std::vector<std::shared_ptr<HttpRequest>> dropped;
    for (auto& [easy, transfer] : running_) {
      curl_multi_remove_handle(multi_, easy);
      // The requests are only collected here; resetAll() silences them on its own thread.
      if (auto request = transfer->abandoned()) dropped.push_back(std::move(request));
    }
    running_.clear();
    std::lock_guard lock(mutex_);
    for (auto& request : dropped) abandoned_.push_back(std::move(request));
    clearCookies = true;
  }
  if (clearCookies) {
    // The cookie command needs an easy handle, so a short-lived one attached to the share empties
    // the store for all of them.
    if (CURL* easy = curl_easy_init()) {
      curl_easy_setopt(easy, CURLOPT_SHARE, share_);
      curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
      curl_easy_cleanup(easy);
    }
  }
  // Dropped transfers die here, on the worker, outside the lock.
  starting.clear();
  aborting.clear();
  // Confirmed last, when the transfers are gone and the cookies cleared. The count is the one
  // copied at the top, so a reset asked for since then waits for the next turn.
  if (reset) {
    std::lock_guard lock(mutex_);
    resetsDone_ = resets;
    resetCv_.notify_all();
  }
}

void HttpEngine::collectEnded() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto found = running_.find(message->easy_handle);
    if (found == running_.end()) continue;
    auto transfer = std::move(found->second);
    // Copied before the removal below, after which libcurl no longer keeps the message valid.
    const CURLcode code = message->data.result;
    curl_multi_remove_handle(multi_, found->first);
    running_.erase(found);
    deliveries_.push_back(transfer->ended(code));
  }
}

void HttpEngine::collectProgress() {
  for (auto& [easy, transfer] : running_) {
    if (auto report = transfer->takeProgressReport()) deliveries_.push_back(std::move(report));
  }
}

void HttpEngine::deliver() {
  if (deliveries_.empty()) return;
  rt::mainQueue()->async([deliveries = std::move(deliveries_)]() mutable {
    for (auto& delivery : deliveries) delivery();
    // Each delivery lets go of what it holds here, on the main queue.
    deliveries.clear();
  });
  deliveries_.clear();
}

}  // namespace net
