#pragma once

// SVFileTransferTask: the base of the upload and download tasks. One task runs
// one job (SVFileTransferModel) as an asynchronous operation of the transfer
// queue: it opens its own channel, finds the file server through the entry
// point (102 -> 103) unless the model names it, authenticates there and hands
// over to the task kind's protocol (authenticatedStep()). The operation stays
// executing until the task ends (dispatchFinished / dispatchCancelled).
//
// Task states: 0 entering, 1 on the file server, 2 sending blocks, 3 finishing
// an upload.
//
// Shared (made by the kinds' create()); kept alive by the transfer queue while
// it waits or runs. Everything after main() runs on the task's serial queue
// "fileQueue", where the channel reports. Failures reach the model's
// modelError on the main queue: a refused connect ("SVFileTransferTask" 3000,
// asynchronously), a connect time-out (3001) or a connection that ends by
// itself (the channel's error) synchronously, the file queue waiting for the
// main queue. A task ends exactly once; later events are ignored.

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "im/core/tcp/SocketDelegate.h"
#include "im/file/SVFileTransferModel.h"
#include "platform/runtime/dispatch/Operation.h"
#include "platform/runtime/dispatch/Queue.h"

class SVCoreChannel;
class SVCorePacket;

class SVFileTransferTask : public rt::Operation,
                           public SocketDelegate,
                           public std::enable_shared_from_this<SVFileTransferTask> {
 public:
  static constexpr std::string_view kErrorDomain = "SVFileTransferTask";
  static constexpr long kErrorCanNotConnect = 3000;
  static constexpr long kErrorReadTimeout = 3001;
  static constexpr std::string_view kFileErrorDomain = "FileTransferModule";
  static constexpr long kFileError = 1;
  static constexpr double kConnectTimeout = 30;
  static constexpr double kEnterReadTimeout = 30;

  enum TaskState : int32_t { kStateEntering = 0, kStateOnFileServer = 1, kStateSendingBlocks = 2, kStateFinishing = 3 };

  ~SVFileTransferTask() override;

  void initWithFileTransferModel(SVFileTransferModel::Ptr model);
  const SVFileTransferModel::Ptr& fileModel() const { return model_; }

  // Operation.
  void main() override;
  bool isAsynchronous() const override { return true; }
  // Ends a running task: its connection is closed, no block is called.
  void cancel() override;

  // Hand the end of the task to the operation; without waiting.
  void dispatchFinished();
  void dispatchCancelled();

  // Connects the current channel (or, when it is ready, runs the authenticated
  // step at once). File queue.
  void sendPacket(std::shared_ptr<SVCorePacket> packet, uint32_t clientID, const std::string& clientKey,
                  const std::string& opendID, const std::string& accessToken, int32_t terminalType);
  void connectEnterServer();
  void serverEnterResponse(const std::shared_ptr<SVCorePacket>& packet);


  // Channel events, on the file queue.
  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  void svSocketDidNotAuthenticate(const Socket& socket, int32_t result) override;
  void svSocketConnectDidTimeout(const Socket& socket) override;
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;
  void svSocketWasToldToDisconnect(const Socket& socket) override;
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;

  static rt::Status fileError(std::string description);

 protected:
  SVFileTransferTask() = default;

  // The task kind's protocol, started once the file server accepted the
  // session check (or at once when the channel is already ready).
  virtual void authenticatedStep() = 0;
  // The task kind's replies; the base has taken 103 already.
  virtual void receivePacket(const std::shared_ptr<SVCorePacket>& packet) = 0;
  // The job is over (success or failure already reported): the channel is
  // closed without an event, the file closed, the operation finished.
  void endTask(bool cancelled = false);
  // Reports the error to modelError on the main queue (waiting for it to run,
  // or not), then ends the task, cancelled or finished.
  void failTask(const rt::Status& error, bool waitForMainQueue, bool cancelled);
  // Called once when the task ends, on the file queue, before the operation
  // finishes; for the kinds' clean-up.
  virtual void taskDidEnd(bool succeeded) { static_cast<void>(succeeded); }
  // Runs the block on the main queue without waiting.
  static void onMain(std::function<void()> block);
  void sendOnChannel(std::shared_ptr<SVCorePacket> packet);
  void readWithTimeout(double seconds);
  bool isEnded() const { return ended_; }
  bool isCurrentChannel(const Socket& socket) const;
  void markSucceeded() { succeeded_ = true; }

  // File queue only.
  SVFileTransferModel::Ptr model_;
  std::shared_ptr<SVCoreChannel> tcpChannel_;
  int32_t taskState_ = kStateEntering;
  std::unique_ptr<std::fstream> fileHandle_;
  uint64_t fileSize_ = 0;
  uint64_t fileOffset_ = 0;
  std::string hostName_;
  uint16_t hostPort_ = 0;
  std::shared_ptr<SVCorePacket> willSendPacket_;

 private:
  std::shared_ptr<SVCoreChannel> makeChannel();
  void dropChannel();
  void finishOperation(bool cancelled);
  std::shared_ptr<SVFileTransferTask> self() { return shared_from_this(); }

  std::mutex startMutex_;  // guards fileQueue_, set when the task starts
  std::shared_ptr<rt::Queue> fileQueue_;
  bool ended_ = false;      // file queue only
  bool succeeded_ = false;  // file queue only
};
