/*
 * Keeps a long-lived connection registered and active. A connect starts the timer and sends the
 * registering packet; reads and writes stamp the time of last traffic, which the timer's ticks
 * compare with the interval to decide whether to send a keep-alive. Parsed frames go to the
 * registration check, whose verdict is told to the delegates. The private state belongs to the
 * channel queue, so the public accessors go through it.
 */
#include "im/legacy/SVTcpStream.h"

#include <chrono>

#include "im/legacy/SVTcpPacket.h"

std::shared_ptr<SVTcpStream> SVTcpStream::create() { return makeTcpChannel<SVTcpStream>(); }

void SVTcpStream::commonInit() {
  // The base runs first, so the two time-outs below stand whatever it sets.
  SVTcpChannel::commonInit();
  readTimeout_ = -1.0;
  writeTimeout_ = -1.0;
}

std::shared_ptr<SVTcpStream> SVTcpStream::stream() { return std::static_pointer_cast<SVTcpStream>(self()); }

double SVTcpStream::now() {
  return std::chrono::duration<double>(rt::Clock::shared().now().time_since_epoch()).count();
}

std::string SVTcpStream::keepAliveData() {
  std::string value;
  channelQueue_->sync([&] { value = keepAliveData_; });
  return value;
}
void SVTcpStream::setKeepAliveData(std::string data) {
  onChannelQueue([self = stream(), data = std::move(data)]() mutable { self->keepAliveData_ = std::move(data); });
}
double SVTcpStream::keepAliveInterval() {
  double value = 0;
  channelQueue_->sync([&] { value = keepAliveInterval_; });
  return value;
}
void SVTcpStream::setKeepAliveInterval(double interval) {
  onChannelQueue([self = stream(), interval] {
    if (interval == self->keepAliveInterval_) return;
    // An interval of 5 is stored as 20. A running timer keeps its old period until
    // setupKeepAliveTimer() runs again, as it does on each connect, but keepAlive() compares with
    // the new value from its next tick.
    self->keepAliveInterval_ = (interval > 0 && interval < kMinKeepAliveInterval) ? kMinKeepAliveInterval : interval;
  });
}
void SVTcpStream::setWillSendRegisteringPacket(std::function<std::shared_ptr<SVTcpPacket>()> block) {
  // Unlike the setters above, this waits, so the block is in place when the call returns.
  channelQueue_->sync([&] { willSendRegisteringPacket_ = std::move(block); });
}
bool SVTcpStream::hasKeepAliveTimer() {
  bool value = false;
  channelQueue_->sync([&] { value = keepAliveTimer_ != nullptr; });
  return value;
}

void SVTcpStream::setupKeepAliveTimer() {
  if (keepAliveTimer_) keepAliveTimer_->invalidate();
  keepAliveTimer_.reset();
  if (keepAliveInterval_ <= 0) return;
  // With an interval of 20 s the ticks are 5 s apart. If traffic stops 3 s after a tick, later
  // ticks see 2, 7, 12, 17 and 22 s of silence, and the last one sends.
  const auto quarter = std::chrono::duration_cast<rt::Clock::Duration>(
      std::chrono::duration<double>(keepAliveInterval_ / 4));
  keepAliveTimer_ = rt::Timer::create(quarter, true, channelQueue_, rt::weakCallback(stream(), &SVTcpStream::keepAlive));
}

void SVTcpStream::keepAlive() {
  const double elapsed = now() - lastSendReceiveTime_;
  // A negative value means the clock was set back; without this test no keep-alive would go out
  // until the clock caught up.
  if (elapsed < 0 || elapsed >= keepAliveInterval_) {
    if (!keepAliveData_.empty()) {
      writeBytes(keepAliveData_, writeTimeout_, kKeepAliveTag);
    } else {
      sendPacket(SVTcpPacket::packetWithType(1, 0));
    }
    // Stamped without waiting for the write to finish, so a slow write does not make the next tick
    // send again.
    lastSendReceiveTime_ = now();
  }
}

void SVTcpStream::handleRegistration() {
  if (!willSendRegisteringPacket_) return;
  if (auto packet = willSendRegisteringPacket_()) sendPacket(packet);
}

void SVTcpStream::handleReceiveRegisteration(const std::shared_ptr<SVTcpPacket>& packet) {
  // With no block to judge it, a frame cannot be accepted, so the socket is closed;
  // socketDidDisconnect() then finds the same empty block and reports that as the error.
  if (!receiveRegisteringPakcet) {
    socket_->disconnect();
    return;
  }
  if (receiveRegisteringPakcet(packet)) {
    tellDelegates([](TcpChannelDelegate& d, const Channel& c) { d.svTcpChannelDidRegister(c); });
  } else {
    const auto error = rt::Status::Error(std::string(kErrorDomain), 1, "Register failed.");
    tellDelegates([error](TcpChannelDelegate& d, const Channel& c) { d.svTcpChannelDidNotRegister(c, error); });
  }
}

void SVTcpStream::socketDidConnect(const std::shared_ptr<net::TcpSocket>& sock, const std::string&, uint16_t) {
  channelDidConnect(sock);
  setupKeepAliveTimer();
  // Runs before the delegates are told, so the registering packet is handed over ahead of anything
  // they send in answer to the connect.
  handleRegistration();
  tellDelegates([sock](TcpChannelDelegate& d, const Channel& c) { d.svTcpChannelSocketDidConnect(c, sock); });
}

void SVTcpStream::socketDidRead(const std::shared_ptr<net::TcpSocket>& sock, const std::string& data, long tag) {
  SVTcpChannel::socketDidRead(sock, data, tag);
  lastSendReceiveTime_ = now();
  // Asks for the next chunk; nothing else in this class does so, and without it reading would stop
  // here.
  socket_->readData(readTimeout_, kStreamReadTag);
}

void SVTcpStream::socketDidWrite(const std::shared_ptr<net::TcpSocket>& sock, long tag) {
  lastSendReceiveTime_ = now();
  SVTcpChannel::socketDidWrite(sock, tag);
}

void SVTcpStream::socketDidDisconnect(const std::shared_ptr<net::TcpSocket>&, const rt::Status&) {
  // Stops keep-alives from being written to a closed socket; the next connect makes a fresh timer.
  if (keepAliveTimer_) keepAliveTimer_->invalidate();
  keepAliveTimer_.reset();
  detachParser();
  if (receiveRegisteringPakcet) return;
  const auto error = rt::Status::Error(std::string(kErrorDomain), 1, "Receive registering pakcet block is nil.");
  tellDelegates([error](TcpChannelDelegate& d, const Channel& c) { d.svTcpChannelDidDisconnect(c, error); });
}

void SVTcpStream::svParserPacket(const std::shared_ptr<SVTcpParser>&, const std::shared_ptr<SVTcpPacket>& packet) {
  handleReceiveRegisteration(packet);
}
