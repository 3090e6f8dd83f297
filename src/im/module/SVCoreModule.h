#pragma once

// SVCoreModule: the base of the IM protocol modules. A module speaks one group
// of commands either on a socket somebody else owns (activate(): the long-lived
// stream) or on a channel of its own that it makes on first use and connects
// to hostName():hostPort() whenever it has something to send. It keeps one
// pending packet until its connection is ready (the subclass sends it from its
// connect or authentication callback) and a session-id slot, and publishes to
// any number of listeners through a multicast delegate.
//
// Shared (create() of the module class); kept alive by its creator, normally
// one of its listeners. All module state lives on the module's serial queue,
// named after the class unless one is given, and the socket's callbacks arrive
// there. Called from elsewhere, getters, activate() and deactivate() wait for
// the queue; setters, adding listeners and requests are queued. Failures reach
// the listeners as moduleDidDisconnect(); a connect refused at once is the
// error "SVCoreModeul" 3000 "Can not connect server".
//
// A subclass adds its requests (each queued with onModuleQueue()), its socket
// callbacks (SocketDelegate overrides) and its listener protocol, derived
// from SVCoreModuleDelegate and reached with notifyListeners<Protocol>().

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "im/core/ImSessionAccess.h"
#include "im/core/tcp/SocketDelegate.h"
#include "im/module/SVCoreModuleDelegate.h"
#include "platform/runtime/dispatch/Operation.h"
#include "platform/runtime/dispatch/OperationQueue.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/events/MulticastDelegate.h"

class SVCorePacket;
class SVSocket;

class SVCoreModule : public rt::Operation, public SocketDelegate, public std::enable_shared_from_this<SVCoreModule> {
 public:
  static constexpr std::string_view kErrorDomain = "SVCoreModeul";
  static constexpr long kErrorCanNotConnect = 3000;
  static constexpr double kConnectTimeout = 30;
  static constexpr int kMaxConcurrentModules = 4;

  // A module on the given queue, or on a new serial queue named moduleName().
  static std::shared_ptr<SVCoreModule> create(std::shared_ptr<rt::Queue> queue = nullptr);
  // A module with its own channel to host:port.
  static std::shared_ptr<SVCoreModule> create(std::string hostName, uint32_t hostPort);
  // Use create(); the constructor is public for make_shared only.
  SVCoreModule() = default;
  ~SVCoreModule() override;

  void init();
  virtual void initWithDispatchQueue(std::shared_ptr<rt::Queue> queue);
  void initWithHostname(std::string hostName, uint32_t hostPort);

  // The class name; subclasses answer theirs.
  virtual std::string moduleName() const { return "SVCoreModule"; }
  const std::shared_ptr<rt::Queue>& moduleQueue() const { return moduleQueue_; }

  void addDelegate(std::weak_ptr<SVCoreModuleDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  // Removal drops the listener under every queue it registered with.
  void removeDelegate(const SVCoreModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& delegateQueue,
                      bool synchronously);
  void removeDelegate(const SVCoreModuleDelegate* delegate, const std::shared_ptr<rt::Queue>& delegateQueue);
  void removeDelegate(const SVCoreModuleDelegate* delegate);

  // The socket the module rides on; makes its own SVCoreChannel when it has
  // none (not registered with it).
  std::shared_ptr<SVSocket> svSocket();
  // Attaches the module to a socket it does not own: false when it has one.
  bool activate(const std::shared_ptr<SVSocket>& socket);
  void deactivate();

  std::string hostName();
  void setHostName(std::string hostName);
  uint32_t hostPort();
  void setHostPort(uint32_t hostPort);
  std::shared_ptr<SVCorePacket> willSendPacket();
  // No caller: kept because the pending packet is a module property its owner may set.
  void setWillSendPacket(std::shared_ptr<SVCorePacket> packet);
  uint16_t session();
  // No caller: kept because the session id is a module property its owner may set.
  void setSession(uint16_t session);
  uint32_t type();

  // What the module needs of its session (credentials, entry host, where a
  // login keeps its tokens), handed over by the module's maker; nullptr until
  // then. Safe from any thread.
  void setSessionAccess(std::shared_ptr<ImSessionAccess> access);
  std::shared_ptr<ImSessionAccess> sessionAccess() const;
  // The access's credentials; empty without an access.
  ImCredentials sessionCredentials() const;

  // Sends on the socket when it is ready; otherwise keeps the packet pending
  // and connects the socket (30-second connect time-out).
  void sendPacket(std::shared_ptr<SVCorePacket> packet);

  // The operation queue shared by all modules (at most 4 at once).
  static std::shared_ptr<rt::OperationQueue> sharedQueue();
  void startAsynchronous();
  // No caller: kept because the module's protocol offers a synchronous start, which does nothing.
  void startSynchronous() {}

  // Socket event the base handles: reported as moduleDidDisconnect().
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;

 protected:
  // Sends the call to every listener that derives from D, on its queue.
  template <typename D>
  void notifyListeners(std::function<void(D&)> call) {
    multicastDelegate_.invoke([call = std::move(call)](SVCoreModuleDelegate& listener) {
      if (auto* d = dynamic_cast<D*>(&listener)) call(*d);
    });
  }
  // Runs the work on the module queue: at once there, otherwise queued.
  void onModuleQueue(rt::Queue::Work work);
  // Runs the work on the module queue and waits for it.
  void onModuleQueueAndWait(const rt::Queue::Work& work);
  std::shared_ptr<SVCoreModule> self() { return shared_from_this(); }
  static rt::Status canNotConnectError();
  // The listeners themselves, for modules that ask them questions (chain()).
  const rt::MulticastDelegate<SVCoreModuleDelegate>& listeners() const { return multicastDelegate_; }

  // Module queue only.
  std::shared_ptr<SVSocket> svSocket_;
  std::string hostName_;
  uint32_t hostPort_ = 0;
  std::shared_ptr<SVCorePacket> willSendPacket_;
  uint16_t session_ = 0;
  uint32_t type_ = 0;

 private:
  // svSocket() on the module queue.
  std::shared_ptr<SVSocket> socketOnQueue();

  std::shared_ptr<rt::Queue> moduleQueue_;
  rt::MulticastDelegate<SVCoreModuleDelegate> multicastDelegate_;
  mutable std::mutex accessMutex_;
  std::shared_ptr<ImSessionAccess> sessionAccess_;
};
