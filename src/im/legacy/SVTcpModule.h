#pragma once

// SVTcpModule: base of the older stack's protocol modules. A module is
// activated on one channel, becomes its delegate on the module queue and keeps
// a list of delegates of its own.
//
// Shared, made by create<T>(); owned by SVTcpManager. Its channel lives on the
// module queue (named after the class unless one is given); activate(),
// deactivate(), SVTcpChannel() and removeDelegate() wait for it,
// addDelegate() is queued. Failures: activate() answers false.

#include <cstdint>
#include <memory>
#include <string>

#include "im/legacy/TcpChannelDelegate.h"
#include "im/legacy/SVTcpModuleDelegate.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/events/MulticastDelegate.h"

class SVTcpModule : public rt::Object, public TcpChannelDelegate {
 public:
  template <typename T>
  static std::shared_ptr<T> create(std::shared_ptr<rt::Queue> queue = nullptr) {
    auto module = std::make_shared<T>();
    module->initWithDispatchQueue(std::move(queue));
    return module;
  }
  void initWithDispatchQueue(std::shared_ptr<rt::Queue> queue);

  // False when the module already has a channel.
  bool activate(const std::shared_ptr<::SVTcpChannel>& channel);
  void deactivate();

  void addDelegate(std::weak_ptr<SVTcpModuleDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  void removeDelegate(const SVTcpModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& queue, bool synchronously);
  void removeDelegate(const SVTcpModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& queue);
  void removeDelegate(const SVTcpModuleDelegate* delegate);
  size_t delegateCount() const { return delegates_.count(); }

  std::string moduleName() const { return className(); }
  const std::shared_ptr<rt::Queue>& moduleQueue() const { return moduleQueue_; }
  // No caller: kept because it tells whether code runs on the module's queue.
  const void* muduleQueueTag() const { return moduleQueue_.get(); }
  std::shared_ptr<::SVTcpChannel> SVTcpChannel();
  int32_t type() const { return 0; }
  std::string className() const override { return "SVTcpModule"; }

 protected:
  // Runs inline on the module queue, else queues it.
  void onModuleQueue(rt::Queue::Work work);
  std::shared_ptr<SVTcpModule> module();

  std::shared_ptr<rt::Queue> moduleQueue_;
  // A back link: the channel's registry owns its modules. Module queue only.
  std::weak_ptr<::SVTcpChannel> channel_;
  rt::MulticastDelegate<SVTcpModuleDelegate> delegates_;
};
