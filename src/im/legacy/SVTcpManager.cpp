/*
 * Creates the process-wide manager in two steps and wires its stream. allocWithZone() hands out
 * storage once, then sharedInstance() runs init() and publishes the result, both under gLock.
 * init() configures the stream before activating modules on it and then listens on the main queue;
 * destruction deactivates the modules before disconnecting. File-service queries use a separate
 * channel that reports to the same delegate methods.
 */
#include "im/legacy/SVTcpManager.h"

#include "im/legacy/SVTcpMessageModule.h"
#include "im/legacy/SVTcpNotificationModule.h"
#include "im/legacy/SVTcpPacket.h"
#include "im/legacy/SVTcpReconnect.h"
#include "im/legacy/SVTcpUserModule.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {
std::mutex gLock;  // guards the two below
std::shared_ptr<SVTcpManager> gInstance;
// Stays true even if the manager handed out is destroyed; only the singleton reset clears it.
bool gAllocated = false;
}  // namespace

std::shared_ptr<SVTcpManager> SVTcpManager::allocWithZone() {
  std::lock_guard lock(gLock);
  if (gAllocated) return nullptr;
  gAllocated = true;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    rt::Singletons::registerReset([] {
      // The old manager is moved out under the lock but destroyed after its release, because its
      // destructor tears down the stream and gLock is not recursive.
      std::shared_ptr<SVTcpManager> old;
      {
        std::lock_guard inner(gLock);
        old = std::move(gInstance);
        gAllocated = false;
      }
    });
  }
  return std::make_shared<SVTcpManager>();
}

std::shared_ptr<SVTcpManager> SVTcpManager::sharedInstance() {
  {
    std::lock_guard lock(gLock);
    if (gInstance) return gInstance;
  }
  auto manager = allocWithZone();
  std::lock_guard lock(gLock);
  if (manager) {
    // Runs before publication, so callers get a manager that has its stream. gLock is held here,
    // so nothing init() reaches may call sharedInstance() or allocWithZone().
    manager->init();
    gInstance = manager;
  }
  return gInstance;
}

void SVTcpManager::init() {
  moduleArray_.clear();
  setupStream();
}

SVTcpManager::~SVTcpManager() { teardownStream(); }

void SVTcpManager::setupStream() {
  stream_ = SVTcpStream::create();
  stream_->setHostName(kOlderServerHost);
  stream_->setHostPort(kStreamPort);
  stream_->setKeepAliveInterval(kKeepAliveInterval);

  auto reconnect = SVTcpModule::create<SVTcpReconnect>();
  auto message = SVTcpModule::create<SVTcpMessageModule>();
  auto user = SVTcpModule::create<SVTcpUserModule>();
  auto notification = SVTcpModule::create<SVTcpNotificationModule>();
  reconnect->activate(stream_);
  message->activate(stream_);
  notification->activate(stream_);
  user->activate(stream_);

  // Weak, because the manager owns the stream and a strong reference back would keep both alive.
  stream_->addDelegate(std::weak_ptr<TcpChannelDelegate>(std::static_pointer_cast<SVTcpManager>(shared_from_this())),
                       rt::mainQueue());
}

void SVTcpManager::teardownStream() {
  if (!stream_) return;
  // Loops over the stream's list because setupStream() does not add its four modules to
  // moduleArray_.
  for (const auto& module : stream_->activateModules()) module->deactivate();
  moduleArray_.clear();
  stream_->disconnect();
}

void SVTcpManager::activateModuleOnStream(const std::shared_ptr<SVTcpModule>& module) {
  module->activate(stream_);
  moduleArray_.push_back(module);
}

void SVTcpManager::deactivate(const std::shared_ptr<SVTcpModule>& module) {
  module->deactivate();
  std::erase(moduleArray_, module);
}

bool SVTcpManager::connect() {
  if (!stream_->isDisconnected()) return true;
  return stream_->connectWithTimeout(kConnectTimeout);
}

void SVTcpManager::dropQueryChannel() {
  if (!queryChannel_) return;
  queryChannel_->disconnect();
  // Releasing the channel is what closes it: its disconnect() does nothing, while its destructor
  // disconnects the socket.
  queryChannel_.reset();
}

void SVTcpManager::disconnect() {
  stream_->toldToDisconnedt();
  dropQueryChannel();
}

void SVTcpManager::queryFileTransferServiceAddress() {
  dropQueryChannel();
  queryChannel_ = SVTcpChannel::create();
  queryChannel_->addDelegate(std::weak_ptr<TcpChannelDelegate>(std::static_pointer_cast<SVTcpManager>(shared_from_this())),
                             rt::mainQueue());
  queryChannel_->setHostName(stream_->hostName());
  queryChannel_->setHostPort(kFileTransferQueryPort);
  static_cast<void>(queryChannel_->connectWithTimeout(kConnectTimeout));
}

void SVTcpManager::svTcpChannelSocketDidConnect(const Channel& channel, const std::shared_ptr<net::TcpSocket>&) {
  // The query channel has this same delegate, so its connects are filtered out here.
  if (channel != stream_) return;
  if (registerUserID_ == 0) {
    stream_->disconnect();
    return;
  }
  // The registration packet is built and never sent.
  auto packet = SVTcpPacket::packetWithType(1000, 1);
  packet->setSessionID(0);
}
