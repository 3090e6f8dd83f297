/*
 * Ties a module to one channel and keeps its listeners, with the module queue guarding the channel
 * link. initWithDispatchQueue() must come first, since every other step runs on the queue it sets.
 * activate() and deactivate() mirror each other: delegate, registry and link are set together and
 * undone together.
 */
#include "im/legacy/SVTcpModule.h"

#include "im/legacy/SVTcpChannel.h"
#include "platform/runtime/dispatch/SerialQueue.h"

void SVTcpModule::initWithDispatchQueue(std::shared_ptr<rt::Queue> queue) {
  // The name comes from a virtual call, which is why this runs after construction: inside the base
  // constructor it would not yet be the subclass's name.
  moduleQueue_ = queue ? std::move(queue) : rt::SerialQueue::create(moduleName());
}

std::shared_ptr<SVTcpModule> SVTcpModule::module() {
  return std::static_pointer_cast<SVTcpModule>(shared_from_this());
}

void SVTcpModule::onModuleQueue(rt::Queue::Work work) {
  if (moduleQueue_->isCurrent()) {
    work();
  } else {
    moduleQueue_->async(std::move(work));
  }
}

bool SVTcpModule::activate(const std::shared_ptr<::SVTcpChannel>& channel) {
  bool done = false;
  moduleQueue_->sync([&] {
    // The link is weak, so a channel that has been destroyed counts as none and the module can be
    // activated again.
    if (channel_.lock() || !channel) return;
    channel_ = channel;
    channel->addDelegate(std::weak_ptr<TcpChannelDelegate>(module()), moduleQueue_);
    channel->registerModule(module());
    done = true;
  });
  return done;
}

void SVTcpModule::deactivate() {
  moduleQueue_->sync([&] {
    auto channel = channel_.lock();
    if (!channel) return;
    channel->removeDelegate(this, moduleQueue_);
    channel->unregisterModule(module());
    channel_.reset();
  });
}

void SVTcpModule::addDelegate(std::weak_ptr<SVTcpModuleDelegate> delegate, std::shared_ptr<rt::Queue> queue) {
  // The lambda is mutable so that its captures can be moved into the list.
  onModuleQueue([self = module(), delegate = std::move(delegate), queue = std::move(queue)]() mutable {
    self->delegates_.add(std::move(delegate), std::move(queue));
  });
}

// The multicast list keys a listener by object, so the queue does not narrow a removal.
void SVTcpModule::removeDelegate(const SVTcpModuleDelegate* delegate, const std::shared_ptr<rt::Queue>&,
                                 bool synchronously) {
  // The raw pointer serves as a key for the lookup; it does not keep the listener alive.
  auto work = [self = module(), delegate] { self->delegates_.remove(delegate); };
  // Waiting means the entry is gone from the list on return. The queued form returns while it may
  // still be there.
  if (synchronously) {
    moduleQueue_->sync(work);
  } else {
    onModuleQueue(work);
  }
}

void SVTcpModule::removeDelegate(const SVTcpModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& queue) {
  removeDelegate(delegate, queue, true);
}

void SVTcpModule::removeDelegate(const SVTcpModuleDelegate* delegate) { removeDelegate(delegate, nullptr, true); }

std::shared_ptr<::SVTcpChannel> SVTcpModule::SVTcpChannel() {
  std::shared_ptr<::SVTcpChannel> channel;
  // Hands out a strong reference, so the channel cannot vanish while the caller uses it.
  moduleQueue_->sync([&] { channel = channel_.lock(); });
  return channel;
}
