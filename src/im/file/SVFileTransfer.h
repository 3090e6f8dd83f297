#pragma once

// SVFileTransfer: the one entry of the file transfer. Each job becomes a task
// (upload or download) on the transfer queue "fileQueue", an operation queue
// running at most 10 tasks at once; further jobs wait in order of arrival.
// downloadFile drops, without any callback, a job whose key equals the key of
// a task still waiting or running (an empty key never matches).
//
// A job with neither an entry nor a file server of its own, handed over
// before the session has learnt the file service's entry (the session asks
// for it after each sign-in), waits for setEnterServer and then goes; after
// kEnterServerWait without it, it fails as a job that cannot connect.
//
// A process-wide singleton (sharedInstance), made on first use under a lock;
// a reset (rt::Singletons) drops it. Thread-safe: uploadFile and downloadFile
// may be called from any thread; the de-duplication check runs on the
// caller's thread. Results reach the model's blocks on the main queue.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/dispatch/OperationQueue.h"

class SVFileTransfer : public std::enable_shared_from_this<SVFileTransfer> {
 public:
  static constexpr int kMaxConcurrentTransfers = 10;
  static constexpr std::chrono::seconds kEnterServerWait{15};

  static std::shared_ptr<SVFileTransfer> sharedInstance();

  void uploadFile(const SVFileTransferModel::Ptr& model);
  void downloadFile(const SVFileTransferModel::Ptr& model);

  // The file service's entry, told by the session when its query is answered.
  void setEnterServer(std::string host, std::uint16_t port);

  const std::shared_ptr<rt::OperationQueue>& transferQueue() const { return queue_; }

  // Use sharedInstance(); public for make_shared only.
  SVFileTransfer();

 private:
  struct Waiting {
    SVFileTransferModel::Ptr model;
    bool download = false;
  };

  // False when the job waits for the entry; fills the entry known otherwise.
  bool takeEntryOrWait(const SVFileTransferModel::Ptr& model, bool download);
  void start(const SVFileTransferModel::Ptr& model, bool download);
  void startDownload(const SVFileTransferModel::Ptr& model);
  void stopWaiting(const SVFileTransferModel::Ptr& model);

  std::mutex mutex_;  // makes the duplicate check and the add one step; guards the entry and waiting_
  std::shared_ptr<rt::OperationQueue> queue_;
  std::string enterHost_;
  std::uint16_t enterPort_ = 0;
  std::vector<Waiting> waiting_;
};
