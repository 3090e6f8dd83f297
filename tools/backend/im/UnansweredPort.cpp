/*
 * Opens, binds, listens and connects as one chain on a shared error code: the first failure skips
 * the steps after it and becomes the Status open() returns.
 */
#include "tools/backend/im/UnansweredPort.h"

namespace backend {

UnansweredPort::UnansweredPort() : acceptor_(io_), filler_(io_) {}

rt::Status UnansweredPort::open() {
  asio::error_code ec;
  // Port 0 lets the system pick a free port, read back after the bind.
  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(0, ec);
  if (!ec) port_ = acceptor_.local_endpoint(ec).port();
  // The one connection the queue holds.
  if (!ec) filler_.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port_), ec);
  if (ec) return rt::Status::Error("UnansweredPort", ec.value(), ec.message());
  return rt::Status::OK();
}

}  // namespace backend
