/*
 * Confines a module's socket, host, pending packet and session number to one queue instead of a
 * lock: getters wait for it, setters are queued. sendPacket() either hands the packet to a
 * connected socket or parks it in willSendPacket_ and starts a connect. The base does not send the
 * parked packet itself; a subclass does so from its socket callbacks. The session access is the
 * exception to the queue rule and has its own mutex.
 */
#include "im/module/SVCoreModule.h"

#include <mutex>

#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/log/Log.h"

// Setup follows make_shared rather than sitting in the constructor, because
// initWithDispatchQueue() and moduleName() are virtual and self() needs an owning shared_ptr.
std::shared_ptr<SVCoreModule> SVCoreModule::create(std::shared_ptr<rt::Queue> queue) {
  auto module = std::make_shared<SVCoreModule>();
  module->initWithDispatchQueue(std::move(queue));
  return module;
}

std::shared_ptr<SVCoreModule> SVCoreModule::create(std::string hostName, uint32_t hostPort) {
  auto module = std::make_shared<SVCoreModule>();
  module->initWithHostname(std::move(hostName), hostPort);
  return module;
}

SVCoreModule::~SVCoreModule() = default;

void SVCoreModule::init() { initWithDispatchQueue(nullptr); }

void SVCoreModule::initWithDispatchQueue(std::shared_ptr<rt::Queue> queue) {
  moduleQueue_ = queue ? std::move(queue) : rt::SerialQueue::create(moduleName());
  type_ = 0;
  session_ = 0;
}

void SVCoreModule::initWithHostname(std::string hostName, uint32_t hostPort) {
  init();
  hostName_ = std::move(hostName);
  hostPort_ = hostPort;
}

// Work handed in from the module queue finishes before this returns, ahead of anything already
// waiting. So after a sendPacket() made on the queue, the connect has already been tried when the
// next statement runs.
void SVCoreModule::onModuleQueue(rt::Queue::Work work) {
  if (moduleQueue_->isCurrent()) {
    work();
  } else {
    moduleQueue_->async(std::move(work));
  }
}

// The wait is what lets callers capture their locals by reference.
void SVCoreModule::onModuleQueueAndWait(const rt::Queue::Work& work) { moduleQueue_->sync(work); }

rt::Status SVCoreModule::canNotConnectError() {
  return rt::Status::Error(std::string(kErrorDomain), kErrorCanNotConnect, "Can not connect server");
}

// Listeners.

void SVCoreModule::addDelegate(std::weak_ptr<SVCoreModuleDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue) {
  onModuleQueue([m = self(), delegate = std::move(delegate), delegateQueue = std::move(delegateQueue)] {
    m->multicastDelegate_.add(delegate, delegateQueue);
  });
}

// The raw pointer only identifies the entry; it does not keep the listener alive. The shorter
// overloads wait, so the removal has run when they return.
void SVCoreModule::removeDelegate(const SVCoreModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& /*queue*/,
                                  bool synchronously) {
  auto work = [m = self(), delegate] { m->multicastDelegate_.remove(delegate); };
  if (synchronously) {
    onModuleQueueAndWait(work);
  } else {
    onModuleQueue(work);
  }
}

void SVCoreModule::removeDelegate(const SVCoreModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& queue) {
  removeDelegate(delegate, queue, true);
}

void SVCoreModule::removeDelegate(const SVCoreModuleDelegate* delegate) { removeDelegate(delegate, nullptr, true); }

// Socket.

std::shared_ptr<SVSocket> SVCoreModule::socketOnQueue() {
  if (!svSocket_) {
    auto channel = SVCoreChannel::create();
    // The channel gets a weak pointer while the module owns the channel, so neither keeps the
    // other alive in a cycle.
    channel->addDelegate(std::weak_ptr<SVSocketDelegate>(self()), moduleQueue_);
    svSocket_ = std::move(channel);
  }
  return svSocket_;
}

std::shared_ptr<SVSocket> SVCoreModule::svSocket() {
  std::shared_ptr<SVSocket> socket;
  onModuleQueueAndWait([&] { socket = socketOnQueue(); });
  return socket;
}

// Refuses a null socket, and also a module whose own channel already exists: after svSocket(),
// activate() answers false until deactivate() has dropped that channel.
bool SVCoreModule::activate(const std::shared_ptr<SVSocket>& socket) {
  bool activated = false;
  onModuleQueueAndWait([&] {
    if (svSocket_ || !socket) return;
    svSocket_ = socket;
    socket->addDelegate(std::weak_ptr<SVSocketDelegate>(self()), moduleQueue_);
    socket->registerModule(self());
    activated = true;
  });
  return activated;
}

void SVCoreModule::deactivate() {
  onModuleQueueAndWait([&] {
    if (!svSocket_) return;
    // Both calls need the socket, so the reference goes last. A later sendPacket() then makes a
    // new channel.
    svSocket_->removeDelegate(this, moduleQueue_);
    svSocket_->unregisterModule(self());
    svSocket_.reset();
  });
}

// Properties.

std::string SVCoreModule::hostName() {
  std::string value;
  onModuleQueueAndWait([&] { value = hostName_; });
  return value;
}
void SVCoreModule::setHostName(std::string hostName) {
  onModuleQueue([m = self(), hostName = std::move(hostName)]() mutable { m->hostName_ = std::move(hostName); });
}
uint32_t SVCoreModule::hostPort() {
  uint32_t value = 0;
  onModuleQueueAndWait([&] { value = hostPort_; });
  return value;
}
void SVCoreModule::setHostPort(uint32_t hostPort) {
  onModuleQueue([m = self(), hostPort] { m->hostPort_ = hostPort; });
}
std::shared_ptr<SVCorePacket> SVCoreModule::willSendPacket() {
  std::shared_ptr<SVCorePacket> value;
  onModuleQueueAndWait([&] { value = willSendPacket_; });
  return value;
}
void SVCoreModule::setWillSendPacket(std::shared_ptr<SVCorePacket> packet) {
  onModuleQueue([m = self(), packet = std::move(packet)]() mutable { m->willSendPacket_ = std::move(packet); });
}
uint16_t SVCoreModule::session() {
  uint16_t value = 0;
  onModuleQueueAndWait([&] { value = session_; });
  return value;
}
void SVCoreModule::setSession(uint16_t session) {
  onModuleQueue([m = self(), session] { m->session_ = session; });
}
uint32_t SVCoreModule::type() {
  uint32_t value = 0;
  onModuleQueueAndWait([&] { value = type_; });
  return value;
}

// Sending.

void SVCoreModule::sendPacket(std::shared_ptr<SVCorePacket> packet) {
  onModuleQueue([m = self(), packet = std::move(packet)] {
    auto socket = m->socketOnQueue();
    if (socket->isConnected()) {
      socket->sendPacket(packet);
      return;
    }
    // There is a single pending slot: a second packet sent before the connection is ready replaces
    // the first. It is filled before connecting so that the connect callback finds it.
    m->willSendPacket_ = packet;
    if (!socket->connectToHost(m->hostName_, static_cast<uint16_t>(m->hostPort_), kConnectTimeout)) {
      const rt::Status error = canNotConnectError();
      m->notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
    }
  });
}

void SVCoreModule::svSocketDidDisconnect(const Socket& /*socket*/, const rt::Status& error) {
  moduleQueue()->assertCurrent("SVCoreModule::svSocketDidDisconnect");
  rt::Log::info("{} did disconnect: {}", moduleName(), error.ok() ? std::string("(null)") : error.toString());
  // The captured pointer keeps the module alive until the listeners have been called on their
  // queues.
  auto m = self();
  notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
}

// Operation queue.

std::shared_ptr<rt::OperationQueue> SVCoreModule::sharedQueue() {
  // Guards both creation and reset. After a reset the next call makes a new queue and registers
  // the hook again.
  static std::mutex mutex;
  static std::shared_ptr<rt::OperationQueue> queue;
  std::lock_guard lock(mutex);
  if (!queue) {
    queue = rt::OperationQueue::create("SVCoreModule");
    queue->setMaxConcurrentOperationCount(kMaxConcurrentModules);
    rt::Singletons::registerReset([] {
      std::lock_guard relock(mutex);
      queue.reset();
    });
  }
  return queue;
}

void SVCoreModule::startAsynchronous() { sharedQueue()->addOperation(shared_from_this()); }

void SVCoreModule::setSessionAccess(std::shared_ptr<ImSessionAccess> access) {
  std::lock_guard lock(accessMutex_);
  sessionAccess_ = std::move(access);
}

std::shared_ptr<ImSessionAccess> SVCoreModule::sessionAccess() const {
  std::lock_guard lock(accessMutex_);
  return sessionAccess_;
}

// sessionAccess() copies the pointer and releases accessMutex_, so the lock is not held while
// credentials() runs.
ImCredentials SVCoreModule::sessionCredentials() const {
  auto access = sessionAccess();
  return access ? access->credentials() : ImCredentials{};
}
