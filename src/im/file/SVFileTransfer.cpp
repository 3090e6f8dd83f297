/*
 * Queues upload and download jobs and holds back those that have no server to go to yet. A job
 * passes takeEntryOrWait, which lets it through to start or parks it in waiting_. A parked job
 * leaves that list through setEnterServer, which starts it, or through stopWaiting, which fails
 * it; both take it out under mutex_, so only one of them acts on it. The mutex must not be held
 * when start is called, because startDownload locks it again.
 */
#include "im/file/SVFileTransfer.h"

#include <algorithm>

#include "im/file/SVFileTransferDownloadTask.h"
#include "im/file/SVFileTransferUploadTask.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/AfterDelay.h"

namespace {

struct TransferSlot {
  std::mutex mutex;  // guards transfer
  std::shared_ptr<SVFileTransfer> transfer;
};

TransferSlot& slot() {
  return rt::untilExit<TransferSlot>();
}

}  // namespace

std::shared_ptr<SVFileTransfer> SVFileTransfer::sharedInstance() {
  auto& s = slot();
  std::lock_guard guard(s.mutex);
  if (!s.transfer) {
    s.transfer = std::make_shared<SVFileTransfer>();
    // The old instance is swapped out under the lock but its tasks are cancelled after it, so the
    // slot's mutex is not held while they end.
    rt::Singletons::registerReset([] {
      std::shared_ptr<SVFileTransfer> old;
      {
        std::lock_guard lock(slot().mutex);
        old.swap(slot().transfer);
      }
      // Running tasks end their connections; waiting ones never start.
      if (old) old->queue_->cancelAllOperations();
    });
  }
  return s.transfer;
}

SVFileTransfer::SVFileTransfer() : queue_(rt::OperationQueue::create("fileQueue")) {
  queue_->setMaxConcurrentOperationCount(kMaxConcurrentTransfers);
}

void SVFileTransfer::uploadFile(const SVFileTransferModel::Ptr& model) {
  if (takeEntryOrWait(model, false)) start(model, false);
}

void SVFileTransfer::downloadFile(const SVFileTransferModel::Ptr& model) {
  if (takeEntryOrWait(model, true)) start(model, true);
}

bool SVFileTransfer::takeEntryOrWait(const SVFileTransferModel::Ptr& model, bool download) {
  if (!model || !model->enterHostName.empty() || !model->fileHostName.empty()) return true;
  {
    // Looking for the entry and joining waiting_ happen under one lock. Otherwise setEnterServer
    // could empty the list in between, and the job would sit there until its time-out.
    std::lock_guard guard(mutex_);
    if (!enterHost_.empty()) {
      model->enterHostName = enterHost_;
      model->enterHostPort = enterPort_;
      return true;
    }
    waiting_.push_back({model, download});
  }
  rt::afterDelay(kEnterServerWait, rt::mainQueue(), [weak = weak_from_this(), model] {
    if (auto self = weak.lock()) self->stopWaiting(model);
  });
  return false;
}

void SVFileTransfer::stopWaiting(const SVFileTransferModel::Ptr& model) {
  {
    std::lock_guard guard(mutex_);
    const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                    [&](const Waiting& waiting) { return waiting.model == model; });
    if (found == waiting_.end()) return;
    waiting_.erase(found);
  }
  if (model->modelError) {
    model->modelError(model, rt::Status::Error(std::string(SVFileTransferTask::kErrorDomain),
                                               SVFileTransferTask::kErrorCanNotConnect, "Can not connect server"));
  }
}

void SVFileTransfer::setEnterServer(std::string host, std::uint16_t port) {
  std::vector<Waiting> ready;
  {
    std::lock_guard guard(mutex_);
    enterHost_ = host;
    enterPort_ = port;
    // An empty host clears the entry but leaves the waiting jobs parked, with their time-outs
    // still running.
    if (host.empty()) return;
    ready.swap(waiting_);
  }
  for (const auto& waiting : ready) {
    waiting.model->enterHostName = host;
    waiting.model->enterHostPort = port;
    start(waiting.model, waiting.download);
  }
}

void SVFileTransfer::start(const SVFileTransferModel::Ptr& model, bool download) {
  if (download) {
    startDownload(model);
  } else {
    queue_->addOperation(SVFileTransferUploadTask::create(model));
  }
}

void SVFileTransfer::startDownload(const SVFileTransferModel::Ptr& model) {
  auto task = SVFileTransferDownloadTask::create(model);
  std::lock_guard guard(mutex_);
  // Two downloads of one key may both have been waiting for the entry. They are started in turn,
  // and the second is dropped here if the first is still in the queue.
  if (model && !model->key.empty()) {
    for (const auto& operation : queue_->operations()) {
      auto other = std::dynamic_pointer_cast<SVFileTransferTask>(operation);
      if (other && other->fileModel() && other->fileModel()->key == model->key) return;
    }
  }
  queue_->addOperation(std::move(task));
}
