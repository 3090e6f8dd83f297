#pragma once

// SVSocket: one client connection of the IM protocol. It owns a TCP connection
// (net::TcpSocket), the frame parser of the current connection, the connection
// state and the session check (4000/4001), and keeps the protocol modules
// attached to it. Never used directly: SVCoreStream and SVCoreChannel are its
// two kinds and add the disconnect report and continuous reading.
//
// States: 0 disconnected, 1 connecting, 2 connected and authenticating (the
// session-check request is out), 3 ready. Packets are sent only in state 3.
// Reads are tagged 100, packet writes 200. The session check has a whole
// deadline (kSessionCheckDeadline on rt::Clock) beside the read time-out, so
// an answer that trickles in ends the connection (kErrorSessionCheckTimeout)
// as a failed attempt.
//
// Shared (create() of a subclass). Everything runs on the socket's serial queue
// "svQueue"; called from elsewhere, getters, connecting, disconnecting,
// removing listeners and unregistering wait for it, the rest is queued and
// returns at once. Listeners (weak) are called on their own queues through a
// multicast delegate. Failures are values: a refused connect returns false
// with an error in the domain "SVSocketErrorDomain" (code 1) or the TCP
// socket's; everything later reaches the listeners.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "im/core/tcp/SVCoreParserDelegate.h"
#include "im/core/tcp/SocketDelegate.h"
#include "platform/net/tcp/TcpSocket.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/events/MulticastDelegate.h"

class SVAuthenticate;
class SVCoreModule;
class SVCoreParser;

class SVSocket : public rt::Object, public net::TcpSocketDelegate, public SVCoreParserDelegate {
 public:
  enum State : int32_t { kStateDisconnected = 0, kStateConnecting = 1, kStateAuthenticating = 2, kStateReady = 3 };
  static constexpr std::string_view kErrorDomain = "SVSocketErrorDomain";
  // 1 is the code callers already know; the others name the ends this socket causes itself.
  enum ErrorCode : long {
    kErrorNotReady = 1,
    kErrorConnectTimeout = 2,
    kErrorBadFrame = 3,
    kErrorNotAuthenticated = 4,
    kErrorSessionCheckTimeout = 5,
  };
  static constexpr long kReadTag = 100;
  static constexpr long kWriteTag = 200;
  static constexpr uint16_t kDefaultHostPort = 5000;
  static constexpr double kDefaultTimeout = 15;
  // From the TCP connection to the session check's answer, however it trickles in.
  static constexpr double kSessionCheckDeadline = 30;
  static constexpr uint8_t kResetByteCountPerConnection = 2;  // flag of config

  ~SVSocket() override;
  std::string className() const override { return "SVSocket"; }

  std::string hostName() const;
  void setHostName(std::string hostName);
  uint16_t hostPort() const;
  void setHostPort(uint16_t hostPort);
  double readTimeout() const;
  void setReadTimeout(double seconds);
  double writeTimeout() const;
  void setWriteTimeout(double seconds);
  bool isNeedAuthenticate() const;
  void setNeedAuthenticate(bool needAuthenticate);
  std::shared_ptr<SVAuthenticate> authenticate() const;
  void setAuthenticate(std::shared_ptr<SVAuthenticate> authenticate);
  bool resetByteCountPerConnection() const;
  void setResetByteCountPerConnection(bool reset);
  uint64_t numberOfBytesSent() const;
  uint64_t numberOfBytesReceived() const;

  // The field itself, read without waiting.
  int32_t state() const { return state_.load(); }
  bool isDisconnected() const;
  bool isConnecting() const;
  bool isConnected() const;

  // The observed "state" key: observers are
  // called on svQueue, synchronously, with each announced new state.
  using StateObserver = std::function<void(int32_t state)>;
  int addStateObserver(StateObserver observer);
  void removeStateObserver(int id);

  void addDelegate(std::weak_ptr<SocketDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  // Removes every registration of the listener (a listener registers with one
  // queue in this system, so the queue argument adds nothing).
  void removeDelegate(const SocketDelegate* delegate, const std::shared_ptr<rt::Queue>& delegateQueue);
  void removeDelegate(const SocketDelegate* delegate);

  void registerModule(const std::shared_ptr<SVCoreModule>& module);
  void unregisterModule(const std::shared_ptr<SVCoreModule>& module);
  // The last registered module of class T (or a subclass), or nullptr.
  template <typename T>
  std::shared_ptr<T> activateModuleByClass() const {
    const auto modules = activateModules();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
      if (auto module = std::dynamic_pointer_cast<T>(*it)) return module;
    return nullptr;
  }
  std::vector<std::shared_ptr<SVCoreModule>> activateModules() const;

  // False at once without a host or with port 0.
  bool connectToHost(const std::string& host, uint16_t port, double timeout);
  // A negative time-out starts no connect timer.
  bool connectWithTimeout(double timeout, rt::Status* error = nullptr);
  void disconnect();
  void disconnectAfterSending();
  void sendPacket(std::shared_ptr<SVCorePacket> packet);
  void readDataWithTimeout(double timeout);

  const std::shared_ptr<rt::Queue>& svQueue() const { return svQueue_; }

 protected:
  SVSocket() = default;
  // commonInit: the queues, the TCP socket and the initial values. Called by
  // the subclasses' create() right after construction.
  void init();
  std::shared_ptr<SVSocket> self();

  // TCP socket events, on svQueue.
  void socketDidConnect(const std::shared_ptr<net::TcpSocket>& sock, const std::string& host, uint16_t port) override;
  void socketDidRead(const std::shared_ptr<net::TcpSocket>& sock, const std::string& data, long tag) override;
  void socketDidWrite(const std::shared_ptr<net::TcpSocket>& sock, long tag) override;
  double socketShouldTimeoutRead(const std::shared_ptr<net::TcpSocket>& sock, long tag, double elapsed,
                                 size_t bytesDone) override;
  void socketDidDisconnect(const std::shared_ptr<net::TcpSocket>& sock, const rt::Status& error) override;

  // Parser events, on svQueue. The base acts on a failure only from the
  // current parser and does nothing at the end of a batch.
  void svParser(const std::shared_ptr<SVCoreParser>& parser, const std::shared_ptr<SVCorePacket>& packet) override;
  void svParser(const std::shared_ptr<SVCoreParser>& parser, const rt::Status& error) override;
  void svParserDidRefuseFrame(const std::shared_ptr<SVCoreParser>& parser, const RefusedFrame& frame) override;
  void svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) override;

  // The end of a connection, on svQueue, once the TCP socket has reported it:
  // state 0, parser silenced and dropped. Subclasses add their report.
  virtual void connectionDidEnd(const rt::Status& error);

  // Helpers for the subclasses, all on svQueue.
  void setState(int32_t state, bool announce);
  // The session-check reply in state 2: ready or refused.
  void handleAuthenticationResult(const std::shared_ptr<SVCorePacket>& packet, bool announce);
  // A refused session check: state 0, the connection closed, the listeners told.
  virtual void refuseAuthentication(int32_t result, bool announce);
  bool isCurrentParser(const std::shared_ptr<SVCoreParser>& parser) const { return parser && parser == coreParser_; }
  void startRead(double timeout);
  void closeConnection(rt::Status reason);
  bool isToldDisconnected() const { return isToldDisconnected_; }
  void notifyDelegates(std::function<void(SocketDelegate&, const std::shared_ptr<SVSocket>&)> call);
  // Runs the work on svQueue: at once there, otherwise queued.
  void onQueue(rt::Queue::Work work);

  static rt::Status socketError(ErrorCode code, std::string message);

  // svQueue only.
  double readTimeout_ = kDefaultTimeout;

 private:
  void continueSendPacket(const std::shared_ptr<SVCorePacket>& packet);
  void startConnectTimeout(double timeout);
  void endConnectTimeout();
  void doConnectTimeout();
  void startSessionCheckDeadline();
  void endSessionCheckDeadline();
  void doSessionCheckTimeout();
  template <typename T>
  T readOnQueue(const T& field) const {
    T value{};
    svQueue_->sync([&] { value = field; });
    return value;
  }

  std::shared_ptr<rt::Queue> svQueue_;
  std::shared_ptr<rt::Queue> willSendPacketQueue_;
  rt::MulticastDelegate<SocketDelegate> multicastDelegate_;
  // The listeners that answer the two synchronous questions.
  rt::MulticastDelegate<SocketDelegate> willSendPacketDelegates_;
  rt::MulticastDelegate<SocketDelegate> readTimeoutDelegates_;
  std::shared_ptr<net::TcpSocket> asyncSocket_;
  std::atomic<int32_t> state_{kStateDisconnected};

  // svQueue only.
  std::shared_ptr<SVCoreParser> coreParser_;
  std::string hostName_;
  uint16_t hostPort_ = kDefaultHostPort;
  double writeTimeout_ = kDefaultTimeout;
  bool needAuthenticate_ = true;
  std::shared_ptr<SVAuthenticate> authenticate_;
  bool isToldDisconnected_ = false;
  std::vector<std::weak_ptr<SVCoreModule>> registeredModules_;  // weak: modules hold their socket
  uint8_t config_ = 0;
  uint64_t numberOfBytesSent_ = 0;
  uint64_t numberOfBytesReceived_ = 0;
  std::shared_ptr<rt::Timer> connectTimer_;
  std::shared_ptr<rt::Timer> sessionCheckTimer_;
  std::vector<std::pair<int, StateObserver>> stateObservers_;
  int nextObserverId_ = 1;
};
