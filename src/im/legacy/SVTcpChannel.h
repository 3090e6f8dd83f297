#pragma once

// SVTcpChannel: one connection of the older TCP stack over net::TcpSocket,
// with a multicast delegate, a registry of modules, byte counters, a connect
// time-out and a parser made when the socket connects. The channel keeps no
// connection state of its own: state() is 0 and the is... queries answer
// false, while plain disconnect() and sendPacket() do nothing; only a tagged
// send writes.
//
// Shared, made by create(); owned by SVTcpManager or a caller. All state lives
// on the channel queue "svTcpChannel" (calls made there run inline); getters
// and the calls documented as waiting take a synchronous turn, setters and
// registerModule() are queued. Socket and parser reports arrive on that queue;
// delegates hear of everything on their own queues. Failures come back as
// rt::Status values or as delegate calls.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "im/legacy/SVParserDelegate.h"
#include "im/legacy/TcpChannelDelegate.h"
#include "platform/net/tcp/TcpSocket.h"
#include "platform/net/tcp/TcpSocketDelegate.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/MulticastDelegate.h"

class SVTcpChannel : public rt::Object, public net::TcpSocketDelegate, public SVParserDelegate {
 public:
  using Channel = TcpChannelDelegate::Channel;
  static constexpr long kReadTag = 100;
  static constexpr uint8_t kResetByteCountPerConnection = 2;

  static std::shared_ptr<SVTcpChannel> create();
  SVTcpChannel() = default;  // for create() and make_shared only
  // commonInit() then the socket.
  void init();
  ~SVTcpChannel() override;

  int state();
  // Always false here; virtual so that a test channel can report otherwise.
  virtual bool isDisconnected();
  bool isConnecting();
  bool isConnected();

  double readTimeout();
  void setReadTimeout(double seconds);
  double writeTimeout();
  void setWriteTimeout(double seconds);
  bool resetByteCountPerConnection();
  void setResetByteCountPerConnection(bool reset);
  std::string hostName();
  void setHostName(std::string hostName);
  uint16_t hostPort();
  void setHostPort(uint16_t port);
  uint64_t numberOfBytesSent();
  uint64_t numberOfBytesReceived();

  void addDelegate(std::weak_ptr<TcpChannelDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  void removeDelegate(const TcpChannelDelegate* delegate, const std::shared_ptr<rt::Queue>& delegateQueue);
  void removeDelegate(const TcpChannelDelegate* delegate);

  void registerModule(const std::shared_ptr<SVTcpModule>& module);
  void unregisterModule(const std::shared_ptr<SVTcpModule>& module);
  // The last registered module of class T or a subclass; nothing creates one.
  template <typename T>
  std::shared_ptr<T> activateModuleByClass() {
    std::shared_ptr<T> found;
    channelQueue_->sync([&] {
      for (auto it = modules_.rbegin(); it != modules_.rend() && !found; ++it) {
        found = std::dynamic_pointer_cast<T>(*it);
      }
    });
    return found;
  }
  std::vector<std::shared_ptr<SVTcpModule>> activateModules();

  // Asks the socket to connect; true when it accepted the request.
  bool connectWithTimeout(double timeout, rt::Status* error = nullptr);
  bool connectToHost(const std::string& host, uint16_t port, double timeOut);
  bool connectToHost(const std::string& host, uint16_t port, double timeout, rt::Status* error);
  void startConnectTimeout(double timeout);
  void endConnectTimeout();
  void doConnectTimeout();

  virtual void disconnect() {}
  void disconnectAfterSending();
  void toldToDisconnedt();
  virtual void sendPacket(const std::shared_ptr<SVTcpPacket>& /*packet*/) {}
  void sendPacket(const std::shared_ptr<SVTcpPacket>& packet, long tag);
  void continueSendPacket(const std::shared_ptr<SVTcpPacket>& packet, long tag);
  // No caller: kept because it is the channel's hook for a write that failed.
  void failToSendElement(const std::shared_ptr<SVTcpPacket>& packet, const rt::Status& error);
  void readDataWithTimeout(double timeout);

  const std::shared_ptr<rt::Queue>& channelQueue() const { return channelQueue_; }
  std::shared_ptr<SVTcpParser> parser();
  std::string className() const override { return "SVTcpChannel"; }

  // Socket and parser reports (channel queue).
  void socketDidConnect(const std::shared_ptr<net::TcpSocket>& sock, const std::string& host, uint16_t port) override;
  void socketDidRead(const std::shared_ptr<net::TcpSocket>& sock, const std::string& data, long tag) override;
  void socketDidWrite(const std::shared_ptr<net::TcpSocket>& sock, long tag) override;
  void socketDidDisconnect(const std::shared_ptr<net::TcpSocket>& sock, const rt::Status& error) override;
  void svParserPacket(const std::shared_ptr<SVTcpParser>& parser, const std::shared_ptr<SVTcpPacket>& packet) override;
  void svParserDidParseData(const std::shared_ptr<SVTcpParser>& parser) override;

 protected:
  virtual void commonInit();
  std::shared_ptr<SVTcpChannel> self();
  // Runs inline on the channel queue, else queues it.
  void onChannelQueue(rt::Queue::Work work);
  void tellDelegates(std::function<void(TcpChannelDelegate&, const std::shared_ptr<SVTcpChannel>&)> call);
  // Channel-queue steps shared with the stream.
  void channelDidConnect(const std::shared_ptr<net::TcpSocket>& sock);
  void detachParser();
  void writeBytes(std::string bytes, double timeout, long tag);

  std::shared_ptr<rt::Queue> channelQueue_;
  std::shared_ptr<rt::Queue> willSendQueue_;
  std::shared_ptr<net::TcpSocket> socket_;
  std::shared_ptr<SVTcpParser> parser_;  // channel queue only
  rt::MulticastDelegate<TcpChannelDelegate> delegates_;
  double readTimeout_ = 10.0;   // channel queue only, as is everything below
  double writeTimeout_ = 10.0;

 private:
  uint64_t numberOfBytesSent_ = 0;
  uint64_t numberOfBytesReceived_ = 0;
  std::string hostName_;
  uint16_t hostPort_ = 5000;
  std::shared_ptr<rt::Timer> connectTimer_;
  std::vector<std::shared_ptr<SVTcpModule>> modules_;
  uint8_t config_ = 0;
};

// Makes a channel (or stream) and runs its init().
template <typename T>
std::shared_ptr<T> makeTcpChannel() {
  auto channel = std::make_shared<T>();
  channel->init();
  return channel;
}
