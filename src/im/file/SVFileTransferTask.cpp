/*
 * Drives one transfer from connecting to its single end. A job without a known file server first
 * asks the entry point for one, then swaps to a second channel, authenticates there and passes
 * control to the subclass through authenticatedStep() and receivePacket(). Progress is driven by
 * channel events on the task's serial queue, which is what protects the shared state: taskState_,
 * the current channel and ended_. Events from a replaced channel or after the end are dropped.
 * Failures go through failTask(), and a started task winds up in endTask().
 */
#include "im/file/SVFileTransferTask.h"

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/log/Log.h"
#include "proto/ServerAddress.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/WireValues.h"

// The delegate is removed before disconnecting so that no event is sent to an object being
// destroyed. After endTask() the channel pointer is already null and nothing happens here.
SVFileTransferTask::~SVFileTransferTask() {
  if (tcpChannel_) {
    tcpChannel_->removeDelegate(this);
    tcpChannel_->disconnect();
  }
}

void SVFileTransferTask::initWithFileTransferModel(SVFileTransferModel::Ptr model) {
  model_ = std::move(model);
  taskState_ = kStateEntering;
}

rt::Status SVFileTransferTask::fileError(std::string description) {
  return rt::Status::Error(std::string(kFileErrorDomain), kFileError, std::move(description));
}

void SVFileTransferTask::onMain(std::function<void()> block) { rt::mainQueue()->async(std::move(block)); }

// Running.

void SVFileTransferTask::main() {
  // A job cancelled before its start, or one without a model, finishes at once: no channel is
  // opened, no error block is called and taskDidEnd() does not run.
  if (isCancelled() || !model_) {
    finish();
    return;
  }
  auto queue = rt::SerialQueue::create("fileQueue");
  {
    // cancel() may read fileQueue_ from another thread, so the pointer is published under the
    // lock. The local copy lets the work be queued without holding it.
    std::lock_guard lock(startMutex_);
    fileQueue_ = queue;
  }
  queue->async([task = self()] {
    // A cancel() that saw the queue just after it was published can have its block run ahead of
    // this one; the task is then over and must not open a connection.
    if (task->ended_) return;
    task->tcpChannel_ = task->makeChannel();
    const auto& m = *task->model_;
    // taskState_ must be set before sendPacket(), which derives from it whether the channel has to
    // authenticate.
    if (!m.fileHostName.empty()) {
      task->taskState_ = kStateOnFileServer;
      task->hostName_ = m.fileHostName;
      task->hostPort_ = static_cast<uint16_t>(m.fileHostPort);
    } else {
      task->taskState_ = kStateEntering;
      task->hostName_ = m.enterHostName;
      task->hostPort_ = static_cast<uint16_t>(m.enterHostPort);
    }
    task->sendPacket(nullptr, static_cast<uint32_t>(m.clientID), m.clientKey, m.openID, m.accessToken,
                     m.terminalType);
  });
}

void SVFileTransferTask::cancel() {
  rt::Operation::cancel();
  std::shared_ptr<rt::Queue> queue;
  {
    std::lock_guard lock(startMutex_);
    queue = fileQueue_;
  }
  // No queue means main() has not set one up, so there is no connection to close; the operation's
  // flag set above is what main() checks when it starts.
  if (!queue) return;
  // The weak pointer keeps a late cancel from extending the task's life. Ending on the file queue
  // keeps ended_ and the channel confined to that queue.
  queue->async([weak = weak_from_this()] {
    if (auto task = weak.lock()) task->endTask(true);
  });
}

std::shared_ptr<SVCoreChannel> SVFileTransferTask::makeChannel() {
  auto channel = SVCoreChannel::create();
  // The channel gets only a weak reference, which avoids an ownership cycle between task and
  // channel. Passing fileQueue_ makes the events arrive on the queue that guards the task's state.
  channel->addDelegate(std::weak_ptr<SVSocketDelegate>(self()), fileQueue_);
  return channel;
}

void SVFileTransferTask::dropChannel() {
  if (!tcpChannel_) return;
  // Removing the delegate first keeps this deliberate disconnect from coming back as an event.
  // Resetting the pointer afterwards makes isCurrentChannel() reject events of the old channel
  // that were already queued.
  tcpChannel_->removeDelegate(this);
  tcpChannel_->disconnect();
  tcpChannel_.reset();
}

void SVFileTransferTask::sendPacket(std::shared_ptr<SVCorePacket> packet, uint32_t clientID,
                                    const std::string& clientKey, const std::string& opendID,
                                    const std::string& accessToken, int32_t terminalType) {
  if (tcpChannel_->isConnected()) {
    authenticatedStep();
    return;
  }
  willSendPacket_ = std::move(packet);
  auto authenticate = SVAuthenticate::create();
  authenticate->setClientID(clientID);
  authenticate->setClientKey(clientKey);
  authenticate->setOpenID(opendID);
  authenticate->setAccessToken(accessToken);
  authenticate->setTerminaltype(static_cast<uint32_t>(terminalType));
  tcpChannel_->setAuthenticate(std::move(authenticate));
  // The entry point takes no session check; the file server requires one.
  tcpChannel_->setNeedAuthenticate(taskState_ >= kStateOnFileServer);
  // A connect refused on the spot is reported without waiting for the main queue, and the
  // operation ends as cancelled.
  if (!tcpChannel_->connectToHost(hostName_, hostPort_, kConnectTimeout)) {
    failTask(rt::Status::Error(std::string(kErrorDomain), kErrorCanNotConnect, "Can not connect server"), false, true);
  }
}

// The entry step.

void SVFileTransferTask::connectEnterServer() {
  // Runs as soon as the entry channel connects, as no authentication comes first. The read is
  // armed right after the request, so either the answer arrives or the time-out ends the task.
  wire::ServiceEnterReq request;
  request.set_dwuserid(model_->fromUserID);
  request.set_ctermtype(model_->terminalType);
  request.add_keys(model_->strFileTypeKey);
  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::FileServerEnter));
  packet->setDataModel(std::make_shared<wire::ServiceEnterReq>(std::move(request)));
  sendOnChannel(std::move(packet));
  readWithTimeout(kEnterReadTimeout);
}

void SVFileTransferTask::serverEnterResponse(const std::shared_ptr<SVCorePacket>& packet) {
  auto ack = packet->dataModelAs<wire::ServiceEnterAck>();
  if (!ack) return;
  // The lambda turns the address bytes of the reply into text; ARC4 is symmetric, so the encode
  // call serves for decoding too.
  auto address = wire::ServerAddress::findService(*ack, model_->strFileTypeKey, [](std::string_view bytes) {
    return wire::ServerAddress::latin1Text(Arc4Util::encodeArc4_data(bytes, Arc4Util::getArc4PasswordType()));
  });
  // Without a matching server the entry channel's read time-out ends the task.
  if (!address) return;
  // The order counts: the state goes first because sendPacket() uses it to demand authentication,
  // and the entry channel is dropped before its successor replaces the pointer.
  taskState_ = kStateOnFileServer;
  dropChannel();
  tcpChannel_ = makeChannel();
  hostName_ = address->host;
  hostPort_ = address->port;
  // Written back because the upload task builds the media address from the model's host and port
  // once the server returns a key.
  model_->fileHostName = address->host;
  model_->fileHostPort = address->port;
  sendPacket(nullptr, static_cast<uint32_t>(model_->clientID), model_->clientKey, model_->openID, model_->accessToken,
             model_->terminalType);
}

// Channel events.

void SVFileTransferTask::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  if (ended_ || !isCurrentChannel(socket)) return;
  // On the file server a bare connection is not enough; the work starts in
  // svSocketDidAuthenticate() instead.
  if (taskState_ == kStateEntering) connectEnterServer();
}

void SVFileTransferTask::svSocketDidAuthenticate(const Socket& socket, const Packet& /*packet*/) {
  if (ended_ || !isCurrentChannel(socket)) return;
  rt::Log::info("file transfer authenticated on {}:{}", hostName_, hostPort_);
  authenticatedStep();
}

void SVFileTransferTask::svSocketDidNotAuthenticate(const Socket& /*socket*/, int32_t result) {
  // The channel closes itself after a refusal and reports that end, which
  // ends the task with the channel's error.
  rt::Log::warn("file server refused the session check: {}", result);
}

void SVFileTransferTask::svSocketConnectDidTimeout(const Socket& socket) {
  if (ended_ || !isCurrentChannel(socket)) return;
  failTask(rt::Status::Error(std::string(kErrorDomain), kErrorReadTimeout, "Socket read time out"), true, true);
}

void SVFileTransferTask::svSocketDidDisconnect(const Socket& socket, const rt::Status& error) {
  if (ended_ || !isCurrentChannel(socket)) return;
  // The channel reports only ends it was not told to make, so an end without
  // an error is still a failure of the job.
  failTask(error.ok() ? rt::Status::Error(std::string(kErrorDomain), kErrorCanNotConnect, "Can not connect server")
                      : error,
           true, true);
}

void SVFileTransferTask::svSocketWasToldToDisconnect(const Socket& /*socket*/) {
  rt::Log::debug("file transfer channel told to disconnect");
}

void SVFileTransferTask::svSocketDidReceivePacket(const Socket& socket, const Packet& packet) {
  if (ended_ || !isCurrentChannel(socket) || !packet) return;
  if (packet->mainType() == wire::value(wire::CommandId::FileServerEnterAck)) {
    serverEnterResponse(packet);
    return;
  }
  receivePacket(packet);
}

// Sending and reading on the current channel.

bool SVFileTransferTask::isCurrentChannel(const Socket& socket) const {
  // Both sides are compared as SVSocket pointers, so the identity test uses the same base type.
  // The null check matters after dropChannel(), when a null socket would otherwise equal the null
  // channel.
  return socket && socket.get() == static_cast<const SVSocket*>(tcpChannel_.get());
}

void SVFileTransferTask::sendOnChannel(std::shared_ptr<SVCorePacket> packet) {
  if (tcpChannel_) tcpChannel_->sendPacket(std::move(packet));
}

void SVFileTransferTask::readWithTimeout(double seconds) {
  if (tcpChannel_) tcpChannel_->readDataWithTimeout(seconds);
}

// Ending.

void SVFileTransferTask::failTask(const rt::Status& error, bool waitForMainQueue, bool cancelled) {
  if (ended_) return;
  auto keep = self();
  if (model_ && model_->modelError) {
    // The block captures the model and not the task, so it stays valid if the task is gone when it
    // runs. modelError is tested again because it may have been cleared in between.
    auto block = [model = model_, error] {
      if (model->modelError) model->modelError(model, error);
    };
    if (waitForMainQueue) {
      // The file queue waits for the main queue so the error is heard before
      // the task ends. Nothing on the main queue ever waits for the file
      // queue (jobs are handed over asynchronously), so this cannot deadlock.
      rt::mainQueue()->sync(block);
    } else {
      onMain(block);
    }
  }
  // After a synchronous report the handler has returned before the task ends. A cancel() made
  // inside that handler only queues a block, which later finds ended_ set and does nothing.
  endTask(cancelled);
}

void SVFileTransferTask::endTask(bool cancelled) {
  if (ended_) return;
  // Holds a reference until this method returns, in case finishing the operation releases the last
  // outside owner.
  auto keep = self();
  // Set before the clean-up so that anything re-entering from it returns at once. The file is
  // closed before taskDidEnd(), so a subclass can remove or move it there, and finish() comes
  // last.
  ended_ = true;
  dropChannel();
  if (fileHandle_) {
    fileHandle_->close();
    fileHandle_.reset();
  }
  taskDidEnd(succeeded_);
  // Calls the base version on purpose: the override would queue another endTask().
  if (cancelled) rt::Operation::cancel();
  finish();
}

// Runs endTask() directly on the calling thread, so this belongs on the file queue like the rest
// of the state.
void SVFileTransferTask::dispatchFinished() { endTask(false); }

void SVFileTransferTask::dispatchCancelled() { endTask(true); }
