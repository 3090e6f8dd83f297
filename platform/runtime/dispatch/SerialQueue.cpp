#include "platform/runtime/dispatch/SerialQueue.h"

#include <pthread.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "platform/runtime/dispatch/ExitGate.h"

namespace rt {

struct SerialQueue::Worker {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> keepAlive{io.get_executor()};
};

std::shared_ptr<Queue> SerialQueue::create(std::string name) {
  return std::make_shared<SerialQueue>(std::move(name), Key());
}

SerialQueue::SerialQueue(std::string name, Key)
    : Queue(std::move(name)), worker_(std::make_shared<Worker>()) {
  thread_ = std::thread([worker = worker_] { worker->io.run(); });
  // Thread names are limited to 15 characters.
  ::pthread_setname_np(thread_.native_handle(), this->name().substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() {
  worker_->keepAlive.reset();
  worker_->io.stop();
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // we are inside our own work; the thread ends after it
  } else if (ExitGate::closed()) {
    // The process is exiting and the closed gate holds the thread at its next
    // piece of work until the process is gone: a join would wait for the hold.
    thread_.detach();
  } else {
    thread_.join();
  }
}

void SerialQueue::async(Work work) {
  asio::post(worker_->io, [this, weak = weak_from_this(), work = std::move(work)]() mutable {
    run(this, weak, work);
  });
}

}  // namespace rt
