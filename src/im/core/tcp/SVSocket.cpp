/*
 * Runs one TCP connection from connect through an optional session check to ready and back to
 * disconnected, telling its listeners along the way. The connection state, timers, parser and
 * listener lists are worked on svQueue_, where the TCP socket and the frame parser also report, so
 * these need no locks. Outgoing packets pass the will-send listeners, are framed by the parser and
 * written to the socket; received bytes go to the parser, whose packets either answer the session
 * check or go to the listeners. init() must have run before other calls, and every TCP connection
 * gets a parser of its own.
 */
#include "im/core/tcp/SVSocket.h"

#include <algorithm>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"

rt::Status SVSocket::socketError(ErrorCode code, std::string message) {
  return rt::Status::Error(std::string(kErrorDomain), code, std::move(message));
}

// Cannot be part of a constructor: self() needs a shared_ptr that already owns the object. The TCP
// socket gets only a weak reference back, so the two do not keep each other alive, and it reports
// on svQueue_.
void SVSocket::init() {
  svQueue_ = rt::SerialQueue::create("svQueue");
  willSendPacketQueue_ = rt::SerialQueue::create("svStream.willSendPacket");
  state_ = kStateDisconnected;
  hostPort_ = kDefaultHostPort;
  readTimeout_ = kDefaultTimeout;
  writeTimeout_ = kDefaultTimeout;
  needAuthenticate_ = true;
  asyncSocket_ = net::TcpSocket::create(std::weak_ptr<net::TcpSocketDelegate>(self()), svQueue_);
}

SVSocket::~SVSocket() {
  if (connectTimer_) connectTimer_->invalidate();
  if (sessionCheckTimer_) sessionCheckTimer_->invalidate();
}

std::shared_ptr<SVSocket> SVSocket::self() { return std::static_pointer_cast<SVSocket>(shared_from_this()); }

// Work from svQueue_ itself runs at once, before the call returns; from elsewhere it is queued
// behind earlier work. A caller therefore must not rely on the work being either done or still
// pending afterwards.
void SVSocket::onQueue(rt::Queue::Work work) {
  if (svQueue_->isCurrent()) {
    work();
  } else {
    svQueue_->async(std::move(work));
  }
}

// The wrapped call holds a strong reference to the socket, so the socket a listener is handed is
// alive however late the call runs.
void SVSocket::notifyDelegates(std::function<void(SocketDelegate&, const std::shared_ptr<SVSocket>&)> call) {
  multicastDelegate_.invoke([socket = self(), call = std::move(call)](SocketDelegate& d) { call(d, socket); });
}

// Properties: getters wait for the queue, setters are queued.

std::string SVSocket::hostName() const { return readOnQueue(hostName_); }
void SVSocket::setHostName(std::string hostName) {
  onQueue([s = self(), hostName = std::move(hostName)]() mutable { s->hostName_ = std::move(hostName); });
}
uint16_t SVSocket::hostPort() const { return readOnQueue(hostPort_); }
void SVSocket::setHostPort(uint16_t hostPort) {
  onQueue([s = self(), hostPort] { s->hostPort_ = hostPort; });
}
double SVSocket::readTimeout() const { return readOnQueue(readTimeout_); }
void SVSocket::setReadTimeout(double seconds) {
  onQueue([s = self(), seconds] { s->readTimeout_ = seconds; });
}
double SVSocket::writeTimeout() const { return readOnQueue(writeTimeout_); }
void SVSocket::setWriteTimeout(double seconds) {
  onQueue([s = self(), seconds] { s->writeTimeout_ = seconds; });
}
bool SVSocket::isNeedAuthenticate() const { return readOnQueue(needAuthenticate_); }
// Waits for the queue, unlike the other setters, so the choice is in place when this returns;
// socketDidConnect reads it once TCP is up.
void SVSocket::setNeedAuthenticate(bool needAuthenticate) {
  svQueue_->sync([&] { needAuthenticate_ = needAuthenticate; });
}
std::shared_ptr<SVAuthenticate> SVSocket::authenticate() const { return readOnQueue(authenticate_); }
void SVSocket::setAuthenticate(std::shared_ptr<SVAuthenticate> authenticate) {
  onQueue([s = self(), authenticate = std::move(authenticate)]() mutable { s->authenticate_ = std::move(authenticate); });
}
bool SVSocket::resetByteCountPerConnection() const {
  return (readOnQueue(config_) & kResetByteCountPerConnection) != 0;
}
// Changes its own bit of config_ and keeps the others.
void SVSocket::setResetByteCountPerConnection(bool reset) {
  onQueue([s = self(), reset] {
    s->config_ = reset ? (s->config_ | kResetByteCountPerConnection) : (s->config_ & ~kResetByteCountPerConnection);
  });
}
uint64_t SVSocket::numberOfBytesSent() const { return readOnQueue(numberOfBytesSent_); }
uint64_t SVSocket::numberOfBytesReceived() const { return readOnQueue(numberOfBytesReceived_); }

bool SVSocket::isDisconnected() const {
  bool result = false;
  svQueue_->sync([&] { result = state_ == kStateDisconnected; });
  return result;
}
bool SVSocket::isConnecting() const {
  bool result = false;
  svQueue_->sync([&] { result = state_ == kStateConnecting; });
  return result;
}
// True only in the ready state. While the session check is running, this, isConnecting() and
// isDisconnected() all return false.
bool SVSocket::isConnected() const {
  bool result = false;
  svQueue_->sync([&] { result = state_ == kStateReady; });
  return result;
}

// Waits for the queue because the id is given out there. Ids count upward and are not reused after
// a removal. The observer is not called with the present state, only with later announced changes.
int SVSocket::addStateObserver(StateObserver observer) {
  int id = 0;
  svQueue_->sync([&] {
    id = nextObserverId_++;
    stateObservers_.emplace_back(id, std::move(observer));
  });
  return id;
}

void SVSocket::removeStateObserver(int id) {
  svQueue_->sync([&] { std::erase_if(stateObservers_, [id](const auto& entry) { return entry.first == id; }); });
}

// Runs on svQueue_ and calls the observers directly, so they see state_ already changed and the
// caller continues only after they return. With announce false the state changes without their
// hearing of it.
void SVSocket::setState(int32_t state, bool announce) {
  state_ = state;
  // Any state other than authenticating ends the wait for the session answer, so no path out of
  // the check has to stop the timer itself.
  if (state != kStateAuthenticating) endSessionCheckDeadline();
  if (!announce) return;
  // A copy is walked because an observer may add or remove observers from inside its call, which
  // would invalidate the iteration. One removed that way can still get this change.
  const auto observers = stateObservers_;
  for (const auto& [id, observer] : observers) observer(state);
}

// Listeners.

void SVSocket::addDelegate(std::weak_ptr<SocketDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue) {
  onQueue([s = self(), delegate = std::move(delegate), delegateQueue = std::move(delegateQueue)] {
    // The listener may have gone while the work was queued; it is held here so it can be asked
    // which optional calls it takes. It is asked only now, so a later change of its answers has no
    // effect until it is added again.
    auto alive = delegate.lock();
    if (!alive) return;
    s->multicastDelegate_.add(delegate, delegateQueue);
    if (alive->respondsToWillSendPacket()) s->willSendPacketDelegates_.add(delegate, delegateQueue);
    if (alive->respondsToShouldTimeoutRead()) s->readTimeoutDelegates_.add(delegate, delegateQueue);
  });
}

void SVSocket::removeDelegate(const SocketDelegate* delegate, const std::shared_ptr<rt::Queue>& /*delegateQueue*/) {
  removeDelegate(delegate);
}

// Waits for the queue, so the listener is out of all three lists on return. The pointer only
// identifies the entry.
void SVSocket::removeDelegate(const SocketDelegate* delegate) {
  svQueue_->sync([&] {
    multicastDelegate_.remove(delegate);
    willSendPacketDelegates_.remove(delegate);
    readTimeoutDelegates_.remove(delegate);
  });
}

// Modules.

void SVSocket::registerModule(const std::shared_ptr<SVCoreModule>& module) {
  if (!module) return;
  onQueue([s = self(), module] {
    s->registeredModules_.push_back(module);
    s->notifyDelegates([module](SocketDelegate& d, const auto& socket) { d.svSocketDidRegisterModule(socket, module); });
  });
}

void SVSocket::unregisterModule(const std::shared_ptr<SVCoreModule>& module) {
  if (!module) return;
  // Listeners are told before the module leaves the list. The erase takes every entry of the
  // module and also clears entries whose module is gone.
  svQueue_->sync([&] {
    notifyDelegates([module](SocketDelegate& d, const auto& socket) { d.svSocketWillUnregisterModule(socket, module); });
    std::erase_if(registeredModules_, [&](const std::weak_ptr<SVCoreModule>& m) {
      auto alive = m.lock();
      return !alive || alive == module;
    });
  });
}

std::vector<std::shared_ptr<SVCoreModule>> SVSocket::activateModules() const {
  std::vector<std::shared_ptr<SVCoreModule>> modules;
  svQueue_->sync([&] {
    // Modules already destroyed are skipped; the returned ones are kept alive by the caller's
    // vector.
    for (const auto& m : registeredModules_)
      if (auto alive = m.lock()) modules.push_back(std::move(alive));
  });
  return modules;
}

// Connecting.

bool SVSocket::connectToHost(const std::string& host, uint16_t port, double timeout) {
  if (host.empty() || port == 0) return false;
  bool result = false;
  svQueue_->sync([&] {
    hostName_ = host;
    hostPort_ = port;
    result = connectWithTimeout(timeout);
  });
  return result;
}

// Starts an attempt only from the disconnected state. True means that connecting has begun, not
// that it succeeded; the outcome comes later through socketDidConnect or socketDidDisconnect. The
// error may be null and is written only on failure.
bool SVSocket::connectWithTimeout(double timeout, rt::Status* error) {
  bool result = false;
  svQueue_->sync([&] {
    if (state_ != kStateDisconnected) {
      if (error) *error = socketError(kErrorNotReady, "Attempting to connect while already connected or connecting.");
      return;
    }
    notifyDelegates([](SocketDelegate& d, const auto& socket) { d.svSocketWillConnect(socket); });
    // A told disconnect belongs to the connection before; the end of this
    // attempt (a refusal too) must be reported.
    isToldDisconnected_ = false;
    setState(kStateConnecting, true);
    rt::Status status = asyncSocket_->connect(hostName_, hostPort_, -1);
    // An attempt that cannot even start shows observers connecting and then disconnected, and
    // returns the reason through the error.
    if (!status.ok()) {
      setState(kStateDisconnected, true);
      if (error) *error = std::move(status);
      return;
    }
    // Done only once the attempt has started, so one that fails at once leaves the previous
    // connection's counts readable.
    if (config_ & kResetByteCountPerConnection) {
      numberOfBytesSent_ = 0;
      numberOfBytesReceived_ = 0;
    }
    startConnectTimeout(timeout);
    result = true;
  });
  return result;
}

void SVSocket::startConnectTimeout(double timeout) {
  // A negative timeout means no limit here. A timer already running is kept, which is why
  // endConnectTimeout() must clear the pointer as well as stop the timer: otherwise the next
  // attempt would get no limit.
  if (timeout < 0 || connectTimer_) return;
  connectTimer_ = rt::Timer::create(rt::seconds(timeout), false, svQueue_,
                                    rt::weakCallback(self(), &SVSocket::doConnectTimeout));
}

void SVSocket::endConnectTimeout() {
  if (connectTimer_) connectTimer_->invalidate();
  connectTimer_.reset();
}

void SVSocket::doConnectTimeout() {
  endConnectTimeout();
  if (state_ == kStateDisconnected) return;
  // Listeners hear of the timeout before the close, so they can tell it from other ends of the
  // connection.
  notifyDelegates([](SocketDelegate& d, const auto& socket) { d.svSocketConnectDidTimeout(socket); });
  closeConnection(socketError(kErrorConnectTimeout, "Connect timed out"));
}

void SVSocket::startSessionCheckDeadline() {
  // Stops an earlier deadline first, so at most one is running.
  endSessionCheckDeadline();
  sessionCheckTimer_ = rt::Timer::create(rt::seconds(kSessionCheckDeadline), false, svQueue_,
                                         rt::weakCallback(self(), &SVSocket::doSessionCheckTimeout));
}

void SVSocket::endSessionCheckDeadline() {
  if (sessionCheckTimer_) sessionCheckTimer_->invalidate();
  sessionCheckTimer_.reset();
}

void SVSocket::doSessionCheckTimeout() {
  endSessionCheckDeadline();
  // An answer may have been handled before this ran; then the state has moved on and the
  // connection is left alone.
  if (state_ != kStateAuthenticating) return;
  rt::Log::error("no answer to the session check from {}:{} within {} s", hostName_, hostPort_,
                 kSessionCheckDeadline);
  closeConnection(socketError(kErrorSessionCheckTimeout, "Session check timed out"));
}

void SVSocket::socketDidConnect(const std::shared_ptr<net::TcpSocket>& /*sock*/, const std::string& host,
                                uint16_t /*port*/) {
  endConnectTimeout();
  // A new parser starts with an empty buffer, so half a frame left from the last connection cannot
  // mix with this stream. It also lets isCurrentParser() tell late results of an old parser from
  // current ones.
  coreParser_ = SVCoreParser::create(std::weak_ptr<SVCoreParserDelegate>(self()), svQueue_);
  isToldDisconnected_ = false;
  if (needAuthenticate_) {
    setState(kStateAuthenticating, true);
    // Follows setState(), which would stop the deadline for any state but authenticating.
    startSessionCheckDeadline();
    auto packet = authenticate_ ? authenticate_->authenticatePacket() : nullptr;
    if (!packet) {
      rt::Log::error("session check without credentials on {}:{}", hostName_, hostPort_);
      handleAuthenticationResult(nullptr, true);
      return;
    }
    // Goes round sendPacket(), which refuses packets until the state is ready. The read started
    // next is for the answer; this class does not chain further reads itself, so they come from
    // readDataWithTimeout() or a subclass, as SVCoreStream does after each parsed batch.
    continueSendPacket(packet);
    startRead(readTimeout_);
  } else {
    setState(kStateReady, true);
  }
  notifyDelegates([host](SocketDelegate& d, const auto& socket) { d.svSocketSocketDidConnect(socket, host); });
}

void SVSocket::handleAuthenticationResult(const std::shared_ptr<SVCorePacket>& packet, bool announce) {
  // Zero means accepted; any other value is the refusal code passed on to the listeners.
  const int32_t result = SVAuthenticate::authenticatedResult(packet);
  if (result != 0) {
    refuseAuthentication(result, announce);
    return;
  }
  setState(kStateReady, announce);
  notifyDelegates([packet](SocketDelegate& d, const auto& socket) { d.svSocketDidAuthenticate(socket, packet); });
}

// The state drops to disconnected before the close, so sendPacket() already fails and disconnect()
// does nothing while the socket is closing. With announce false, observers learn of the end from
// connectionDidEnd().
void SVSocket::refuseAuthentication(int32_t result, bool announce) {
  setState(kStateDisconnected, announce);
  closeConnection(socketError(kErrorNotAuthenticated, "Session check refused: " + std::to_string(result)));
  notifyDelegates([result](SocketDelegate& d, const auto& socket) { d.svSocketDidNotAuthenticate(socket, result); });
}

// Receiving.

void SVSocket::socketDidRead(const std::shared_ptr<net::TcpSocket>& /*sock*/, const std::string& data, long /*tag*/) {
  // Counts raw bytes as they arrive, frame heads and incomplete frames included.
  numberOfBytesReceived_ += data.size();
  if (coreParser_) coreParser_->parseData(data);
}

void SVSocket::svParser(const std::shared_ptr<SVCoreParser>& parser, const std::shared_ptr<SVCorePacket>& packet) {
  // An unexpected end lets the parser deliver what it holds before the end is
  // handled (socketDidDisconnect), so a packet of an earlier parser can only
  // follow an end asked for here, and is dropped.
  if (!isCurrentParser(parser)) return;
  // The first packet to arrive during the check is taken as its answer, whatever its command id.
  // Handling it changes the state, so the packets after it go to the listeners.
  if (state_ == kStateAuthenticating) {
    handleAuthenticationResult(packet, true);
    return;
  }
  notifyDelegates([packet](SocketDelegate& d, const auto& socket) { d.svSocketDidReceivePacket(socket, packet); });
}

// A stream that has lost its frame boundaries cannot be picked up again, so the connection is
// closed with the parser's message under this class's own error code.
void SVSocket::svParser(const std::shared_ptr<SVCoreParser>& parser, const rt::Status& error) {
  if (!isCurrentParser(parser)) return;
  rt::Log::error("bad frame from {}:{}: {}", hostName_, hostPort_, error.message());
  closeConnection(socketError(kErrorBadFrame, error.message()));
}

void SVSocket::svParserDidRefuseFrame(const std::shared_ptr<SVCoreParser>& parser, const RefusedFrame& frame) {
  if (!isCurrentParser(parser)) return;
  notifyDelegates([frame](SocketDelegate& d, const auto& socket) { d.svSocketDidRefuseFrame(socket, frame); });
}

void SVSocket::svParserDidParseData(const std::shared_ptr<SVCoreParser>& /*parser*/) {}

void SVSocket::startRead(double timeout) { asyncSocket_->readData(timeout, kReadTag); }

void SVSocket::readDataWithTimeout(double timeout) {
  svQueue_->sync([&] { startRead(timeout); });
}

double SVSocket::socketShouldTimeoutRead(const std::shared_ptr<net::TcpSocket>& /*sock*/, long tag,
                                         double /*elapsed*/, size_t /*bytesDone*/) {
  // Zero grants no extra time, so without listeners the read times out as set.
  if (readTimeoutDelegates_.count() == 0) return 0;
  double extension = 0;
  auto socket = self();
  // Waits for the listeners on their queues. No listener of the client answers
  // this question today; one that did must not wait on this socket's queue
  // from its own, or the two would wait on each other.
  willSendPacketQueue_->sync([&] {
    readTimeoutDelegates_.chain<double>(extension, [&](SocketDelegate& d, double& sum) {
      // The answers add up: listeners returning 5 and 10 give an extension of 15 seconds.
      // Returning true lets the next listener be asked too.
      sum += d.svSocketShouldTimeoutReadWithTag(socket, tag);
      return true;
    });
  });
  return extension;
}

// Sending.

void SVSocket::sendPacket(std::shared_ptr<SVCorePacket> packet) {
  if (!packet) return;
  onQueue([s = self(), packet = std::move(packet)] {
    if (s->state_ != kStateReady) {
      s->notifyDelegates([packet](SocketDelegate& d, const auto& socket) {
        d.svSocketDidFailToPacket(socket, packet, socketError(kErrorNotReady, ""));
      });
      return;
    }
    if (s->willSendPacketDelegates_.count() == 0) {
      s->continueSendPacket(packet);
      return;
    }
    // Listeners are asked on a separate serial queue, so svQueue_ goes on working while they
    // answer and packets taking this way keep their order.
    s->willSendPacketQueue_->async([s, packet] {
      auto current = packet;
      const bool kept = s->willSendPacketDelegates_.chain<std::shared_ptr<SVCorePacket>>(
          current, [&](SocketDelegate& d, std::shared_ptr<SVCorePacket>& p) {
            // Each listener gets the packet as the one before returned it, and may change or
            // replace it. Returning null stops the chain and drops the packet without a failure
            // report.
            p = d.svSocketWillSendPacket(s, p);
            return p != nullptr;
          });
      if (!kept || !current) return;
      s->svQueue_->async([s, current] {
        // The connection may have ended while the listeners were asked, so the state is checked
        // once more before writing.
        if (s->state_ == kStateReady) s->continueSendPacket(current);
      });
    });
  });
}

// Needs svQueue_ and a live parser. parsePacket() waits for the parser queue, so work on that
// queue must never wait for svQueue_, or the two would block each other.
void SVSocket::continueSendPacket(const std::shared_ptr<SVCorePacket>& packet) {
  if (!coreParser_) return;
  auto frame = coreParser_->parsePacket(packet);
  if (!frame.ok()) {
    rt::Log::error("packet {} not sent: {}", packet->mainType(), frame.status().toString());
    notifyDelegates([packet, error = frame.status()](SocketDelegate& d, const auto& socket) {
      d.svSocketDidFailToPacket(socket, packet, error);
    });
    return;
  }
  // Counted before the frame is moved away, and when it is handed to the socket rather than when
  // it is written. A packet without payload counts 21 bytes. The did-send report below likewise
  // means handed over; svSocketDidWriteData follows the actual write.
  numberOfBytesSent_ += frame->size();
  asyncSocket_->writeData(std::move(*frame), writeTimeout_, kWriteTag);
  notifyDelegates([packet](SocketDelegate& d, const auto& socket) { d.svSocketDidSendPacket(socket, packet); });
}

void SVSocket::socketDidWrite(const std::shared_ptr<net::TcpSocket>& /*sock*/, long /*tag*/) {
  notifyDelegates([](SocketDelegate& d, const auto& socket) { d.svSocketDidWriteData(socket); });
}

// Disconnecting.

void SVSocket::disconnect() {
  // Listeners are told first, while the connection still stands. When already disconnected,
  // nothing is reported.
  svQueue_->sync([&] {
    if (state_ == kStateDisconnected) return;
    notifyDelegates([](SocketDelegate& d, const auto& socket) { d.svSocketWasToldToDisconnect(socket); });
    isToldDisconnected_ = true;
    asyncSocket_->disconnect();
  });
}

// Queued behind earlier calls and not waited for; the socket closes after the writes it already
// holds.
void SVSocket::disconnectAfterSending() {
  onQueue([s = self()] {
    if (s->state_ == kStateDisconnected) return;
    s->notifyDelegates([](SocketDelegate& d, const auto& socket) { d.svSocketWasToldToDisconnect(socket); });
    s->asyncSocket_->disconnectAfterWriting();
  });
}

void SVSocket::closeConnection(rt::Status reason) { asyncSocket_->closeWithError(std::move(reason)); }

void SVSocket::socketDidDisconnect(const std::shared_ptr<net::TcpSocket>& /*sock*/, const rt::Status& error) {
  // A report that a newer connect has overtaken.
  if (!asyncSocket_->isDisconnected()) return;
  // An end without an error skips the flush and ends at once, so packets still in the parser are
  // dropped.
  if (!error.ok() && coreParser_) {
    // The bytes read before the end may still be in the parser: let their
    // packets reach the listeners before the end does.
    coreParser_->flush();
    // After the flush the parser's deliveries are already queued on svQueue_, so queuing the end
    // puts it behind them. The socket is checked again because one of those deliveries may have
    // led to a new connect.
    svQueue_->async([s = self(), error] {
      if (s->asyncSocket_->isDisconnected()) s->connectionDidEnd(error);
    });
    return;
  }
  connectionDidEnd(error);
}

// The common last step of a connection, on svQueue_. An override should call it first, as
// SVCoreStream does, so that its listeners hear of the end when the state is already disconnected.
void SVSocket::connectionDidEnd(const rt::Status& error) {
  rt::Log::plain("Socket did disconnect " + (error.ok() ? std::string("(null)") : error.toString()));
  endConnectTimeout();
  setState(kStateDisconnected, true);
  if (coreParser_) {
    // Silences the parser before letting it go, since queued parser work may keep it alive longer.
    // Results already on their way no longer match coreParser_ and are ignored.
    coreParser_->setDelegate({}, nullptr);
    coreParser_.reset();
  }
}
