#pragma once

// SVFileTransfer: the one entry of the file transfer. Each job becomes a task
// (upload or download) on the transfer queue "fileQueue", an operation queue
// running at most 10 tasks at once; further jobs wait in order of arrival.
// downloadFile drops, without any callback, a job whose key equals the key of
// a task still waiting or running (an empty key never matches).
//
// A process-wide singleton (sharedInstance), made on first use under a lock;
// a reset (rt::Singletons) drops it. Thread-safe: uploadFile and downloadFile
// may be called from any thread; the de-duplication check runs on the
// caller's thread. Results reach the model's blocks on the main queue.

#include <memory>
#include <mutex>

#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/dispatch/OperationQueue.h"

class SVFileTransfer {
 public:
  static constexpr int kMaxConcurrentTransfers = 10;

  static std::shared_ptr<SVFileTransfer> sharedInstance();

  void uploadFile(const SVFileTransferModel::Ptr& model);
  void downloadFile(const SVFileTransferModel::Ptr& model);

  const std::shared_ptr<rt::OperationQueue>& transferQueue() const { return queue_; }

  // Use sharedInstance(); public for make_shared only.
  SVFileTransfer();

 private:
  std::mutex mutex_;  // makes the duplicate check and the add one step
  std::shared_ptr<rt::OperationQueue> queue_;
};
