#include "platform/runtime/dispatch/RunLoop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <cstdio>

#include "platform/runtime/dispatch/ExitGate.h"
#include "platform/runtime/log/Log.h"

namespace rt {

// One generation of the loop's task queue. A reset replaces it, which destroys
// the work still queued in the old one without running it.
struct RunLoop::Context {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> keepAlive{io.get_executor()};
};

namespace {

// Once the exit gate has closed (rt::Shutdown::beforeExit, or the gate's exit
// handler), the loop runs nothing more: a static's destructor that pumps it
// (a session ended among the exit handlers) would run the client's work while
// the libraries it uses (OpenSSL) clean up. True when the pump must return.
bool exitBegun(const char* what) {
  if (!ExitGate::closed()) return false;
  static std::atomic<bool> told{false};
  // Plain stdio: the log's own statics may be gone already.
  if (!told.exchange(true)) {
    std::fprintf(stderr, "RunLoop::%s after the exit began: the main queue's work is left unrun\n", what);
  }
  return true;
}

}  // namespace

class RunLoop::MainQueue : public Queue {
 public:
  explicit MainQueue(RunLoop& loop) : Queue("main"), loop_(loop) {}

  void async(Work work) override {
    auto context = loop_.context();
    asio::post(context->io, [this, work = std::move(work)]() mutable {
      run(this, weak_from_this(), work);
    });
  }
  bool isCurrent() const override { return isMainThread(); }

 private:
  RunLoop& loop_;  // the loop owns this queue
};

RunLoop::RunLoop() : context_(std::make_shared<Context>()), resetHook_([this] { reset(); }) {}

RunLoop& RunLoop::main() {
  static RunLoop* loop = [] {
    auto* made = new RunLoop();  // lives for the whole process
    made->queue_ = std::make_shared<MainQueue>(*made);
    return made;
  }();
  loop->resetHook_.arm();
  return *loop;
}

const std::shared_ptr<Queue>& RunLoop::queue() { return queue_; }

std::shared_ptr<RunLoop::Context> RunLoop::context() {
  resetHook_.arm();
  std::lock_guard lock(mutex_);
  return context_;
}

void RunLoop::reset() {
  std::shared_ptr<Context> old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(context_, std::make_shared<Context>());
  }
  stopRequested_ = false;
  // `old` dies here (or with the last poster still holding it), dropping its work.
}

bool RunLoop::onMainThread(const char* what) const {
  if (isMainThread()) return true;
  Log::error("RunLoop::{} called off the main thread; ignored", what);
  return false;
}

void RunLoop::run() {
  if (!onMainThread("run") || exitBegun("run")) return;
  while (!stopRequested_.exchange(false)) {
    auto ctx = context();
    ctx->io.restart();
    ctx->io.run();  // returns on stop()
  }
}

void RunLoop::stop() {
  stopRequested_ = true;
  context()->io.stop();
}

bool RunLoop::runUntil(std::function<bool()> predicate, std::chrono::milliseconds timeout) {
  if (!onMainThread("runUntil") || exitBegun("runUntil")) return false;
  // Work done on other threads may satisfy the predicate without posting here,
  // so the loop also wakes now and then to look.
  constexpr auto kSlice = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    auto ctx = context();
    if (ctx->io.stopped()) ctx->io.restart();
    ctx->io.run_one_for(std::min<std::chrono::steady_clock::duration>(left, kSlice));
  }
  return true;
}

std::size_t RunLoop::drain() {
  if (!onMainThread("drain") || exitBegun("drain")) return 0;
  std::size_t count = 0;
  for (;;) {
    auto ctx = context();
    if (ctx->io.stopped()) ctx->io.restart();
    std::size_t ran = ctx->io.poll_one();
    if (ran == 0) return count;
    count += ran;
  }
}

std::shared_ptr<Queue> mainQueue() { return RunLoop::main().queue(); }

bool isMainThread() {
  thread_local const bool onMain = ::syscall(SYS_gettid) == ::getpid();
  return onMain;
}

}  // namespace rt
