#pragma once

// backend::UnansweredPort: a loopback port where a TCP connect neither
// succeeds nor fails: a listening socket with no room in its accept queue
// (backlog 0, already taken by one connection of its own), so the system drops
// further connection requests and the connecting side keeps waiting. Lets
// tests drive connect time-outs on the manual clock.
//
// Owned by a test; not thread-safe (make and drop it on one thread). A port
// that cannot be set up is a Status from open().

#include <cstdint>
#include <memory>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/core/Status.h"

namespace backend {

class UnansweredPort {
 public:
  UnansweredPort();
  rt::Status open();
  uint16_t port() const { return port_; }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket filler_;
  uint16_t port_ = 0;
};

}  // namespace backend
