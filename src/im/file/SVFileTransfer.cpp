#include "im/file/SVFileTransfer.h"

#include "im/file/SVFileTransferDownloadTask.h"
#include "im/file/SVFileTransferUploadTask.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"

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
  queue_->addOperation(SVFileTransferUploadTask::create(model));
}

void SVFileTransfer::downloadFile(const SVFileTransferModel::Ptr& model) {
  auto task = SVFileTransferDownloadTask::create(model);
  std::lock_guard guard(mutex_);
  if (model && !model->key.empty()) {
    for (const auto& operation : queue_->operations()) {
      auto other = std::dynamic_pointer_cast<SVFileTransferTask>(operation);
      if (other && other->fileModel() && other->fileModel()->key == model->key) return;
    }
  }
  queue_->addOperation(std::move(task));
}
