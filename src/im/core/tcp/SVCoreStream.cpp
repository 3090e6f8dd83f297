#include "im/core/tcp/SVCoreStream.h"

#include <chrono>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "proto/WireValues.h"

std::shared_ptr<SVCoreStream> SVCoreStream::create() {
  auto stream = std::make_shared<SVCoreStream>();
  stream->init();
  return stream;
}

SVCoreStream::~SVCoreStream() {
  if (keepAliveTimer_) keepAliveTimer_->invalidate();
}

double SVCoreStream::keepAliveInterval() const {
  double value = 0;
  svQueue()->sync([&] { value = keepAliveInterval_; });
  return value;
}

void SVCoreStream::setKeepAliveInterval(double seconds) {
  auto stream = std::static_pointer_cast<SVCoreStream>(self());
  onQueue([stream, seconds] {
    if (seconds == stream->keepAliveInterval_) return;
    stream->keepAliveInterval_ = (seconds > 0 && seconds < kMinimumKeepAliveInterval) ? kMinimumKeepAliveInterval
                                                                                      : seconds;
    stream->setupKeepAliveTimer();
  });
}

void SVCoreStream::setupKeepAliveTimer() {
  if (keepAliveTimer_) keepAliveTimer_->invalidate();
  keepAliveTimer_.reset();
  if (state() != kStateReady || keepAliveInterval_ <= 0) return;
  auto stream = std::static_pointer_cast<SVCoreStream>(self());
  keepAliveTimer_ = rt::Timer::create(rt::seconds(keepAliveInterval_ / 4), true, svQueue(),
                                      rt::weakCallback(stream, &SVCoreStream::keepAlive));
}

void SVCoreStream::keepAlive() {
  if (state() != kStateReady) return;
  // The difference is taken on the clock's own ticks: seconds since 1970 as a
  // double would round 20 seconds to just below 20.
  const rt::Clock::WallTime now = rt::Clock::shared().wallNow();
  const double elapsed = std::chrono::duration<double>(now - lastSendReceiveTime_).count();
  // Checks fall due on the timer's grid of quarter intervals but run when the
  // queue gets to them, so a late check stamps a later time than its grid
  // point. Half a check of slack keeps the next keep-alive on the grid point
  // a whole interval on (5, 25, 45 s with 20) rather than a check later.
  const double slack = keepAliveInterval_ / 8;
  if (elapsed < 0 || elapsed + slack >= keepAliveInterval_) {
    sendPacket(SVCorePacket::packetWithType(wire::value(wire::CommandId::KeepAlive)));
    lastSendReceiveTime_ = now;
  }
}

void SVCoreStream::svParser(const std::shared_ptr<SVCoreParser>& parser,
                            const std::shared_ptr<SVCorePacket>& packet) {
  if (!isCurrentParser(parser)) return;
  if (state() != kStateAuthenticating) {
    if (packet->mainType() == wire::value(wire::CommandId::KeepAliveAck)) return;
    notifyDelegates([packet](SocketDelegate& d, const auto& socket) { d.svSocketDidReceivePacket(socket, packet); });
    return;
  }
  if (const int32_t result = SVAuthenticate::authenticatedResult(packet); result != 0) {
    refuseAuthentication(result, false);
    return;
  }
  setState(kStateReady, false);
  readTimeout_ = -1;
  setupKeepAliveTimer();
  startRead(-1);
  notifyDelegates([packet](SocketDelegate& d, const auto& socket) { d.svSocketDidAuthenticate(socket, packet); });
}

void SVCoreStream::svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) {
  if (isCurrentParser(parser)) startRead(readTimeout_);
}

void SVCoreStream::connectionDidEnd(const rt::Status& error) {
  SVSocket::connectionDidEnd(error);
  if (keepAliveTimer_) keepAliveTimer_->invalidate();
  keepAliveTimer_.reset();
  readTimeout_ = kDefaultTimeout;
  notifyDelegates([error](SocketDelegate& d, const auto& socket) { d.svSocketDidDisconnect(socket, error); });
}
