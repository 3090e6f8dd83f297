/*
 * Runs a TCP server on one I/O thread, which owns the acceptor and the connection map. Each
 * accepted socket gets two loops that re-arm themselves, readFrom() for data and watchIdle() for
 * silence. A read that fails takes the connection off the map and calls the close handler.
 * listen(), setRefuseConnections() and stop() post work to that thread and block until it is done,
 * so calling them from a handler would deadlock. Limits and the cut are set from other threads
 * under faultMutex_.
 */
#include "tools/backend/im/LoopbackServer.h"

#include <pthread.h>

#include <future>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>

#include "platform/runtime/log/Log.h"
#include "tools/backend/im/LoopbackConnection.h"

namespace backend {

struct LoopbackServer::Io {
  asio::io_context context;
  // Keeps run() from returning while there is nothing to do, as before listen().
  asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(context);
  std::optional<asio::ip::tcp::acceptor> acceptor;
  // While connections are refused: a socket bound to the port and not
  // listening, so that connects are refused and no other program takes the
  // port meanwhile (it would answer our clients in our place).
  std::optional<asio::ip::tcp::socket> reserve;
};

namespace {

rt::Status asioError(const std::string& what, const asio::error_code& ec) {
  return rt::Status::Error("LoopbackServer", ec.value(), what + ": " + ec.message());
}

// The listening socket and the reserve share the port while one replaces the other.
using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

}  // namespace

LoopbackServer::LoopbackServer(std::string name)
    : name_(std::move(name)), io_(std::make_unique<Io>()) {
  // The thread starts here, so post() works before listen().
  thread_ = std::thread([this] {
    // Linux allows a thread name 15 characters plus the terminating null and rejects longer ones.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    io_->context.run();
  });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
  // Makes a second call harmless, such as the destructor's after an explicit stop().
  if (!thread_.joinable()) return;
  std::promise<void> closed;
  // Capturing locals by reference is sound only because the caller waits for the promise.
  post([&] {
    if (io_->acceptor) {
      asio::error_code ignored;
      io_->acceptor->close(ignored);
    }
    if (io_->reserve) {
      asio::error_code ignored;
      io_->reserve->close(ignored);
    }
    // Closes the sockets directly, since connection->close() would only post more work to a
    // context about to stop.
    for (auto& [id, connection] : connections_) {
      asio::error_code ignored;
      connection->socket_.close(ignored);
    }
    connections_.clear();
    closed.set_value();
  });
  closed.get_future().wait();
  io_->guard.reset();
  io_->context.stop();
  thread_.join();
}

void LoopbackServer::post(std::function<void()> work) { asio::post(io_->context, std::move(work)); }

rt::Status LoopbackServer::listen(const std::string& host, uint16_t port) {
  host_ = host;
  port_ = port;
  std::promise<rt::Status> done;
  post([&] { done.set_value(openAcceptor()); });
  return done.get_future().get();
}

// Runs on the I/O thread, for listen() and again when refusal ends. Each step is skipped once ec
// is set, so the error returned is that of the first failure.
rt::Status LoopbackServer::openAcceptor() {
  asio::error_code ec;
  const auto address = asio::ip::make_address(host_, ec);
  if (ec) return asioError("bad host " + host_, ec);
  asio::ip::tcp::acceptor acceptor(io_->context);
  const asio::ip::tcp::endpoint endpoint(address, port_);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.set_option(ReusePort(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return asioError(name_ + " cannot listen on port " + std::to_string(port_), ec);
  // Replaces a requested port 0 with the port the system chose, so that reopening after a refusal
  // binds the same one.
  port_ = acceptor.local_endpoint().port();
  io_->acceptor.emplace(std::move(acceptor));
  accept();
  return rt::Status::OK();
}

void LoopbackServer::accept() {
  if (!io_->acceptor || !io_->acceptor->is_open()) return;
  io_->acceptor->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec) {
      // An aborted accept means the acceptor was closed. Accepting again then could add a second
      // loop beside the one openAcceptor() starts; other errors do not end the loop.
      if (ec != asio::error::operation_aborted) accept();
      return;
    }
    // Counts connections refused below too, so ids start at 1 and may have gaps among those kept.
    const uint64_t id = ++accepted_;
    // With the default of 64, a connection arriving while 64 are open is closed at once.
    if (open_ >= limits().maxConnections) {
      asio::error_code ignored;
      socket.close(ignored);
      ++limited_;
      rt::Log::warn("{}: connection {} refused: {} open already", name_, id, open_.load());
      accept();
      return;
    }
    auto connection = std::make_shared<LoopbackConnection>(io_->context, std::move(socket), id);
    {
      std::lock_guard lock(faultMutex_);
      // Copied at accept: a later setCutAfterBytes() affects only connections accepted after it.
      connection->cutAfterBytes = cutAfterBytes_;
    }
    // limits() takes faultMutex_ itself, so the lock above must be released first. This limit too
    // is fixed at accept, while the buffer and idle limits are read again as the connection runs.
    connection->maxQueuedBytes = limits().maxQueuedBytes;
    // The callback is stored in the connection itself, so a shared_ptr here would form a cycle and
    // keep it alive.
    connection->onQueueOverLimit = [this, weak = std::weak_ptr<LoopbackConnection>(connection)] {
      if (auto over = weak.lock()) closeOverLimit(over, "too many bytes waiting to be written");
    };
    connections_[id] = connection;
    ++open_;
    readFrom(connection);
    watchIdle(connection);
    accept();
  });
}

// One read is outstanding at a time, as all use the connection's single chunk_. The captured
// pointer keeps that buffer alive.
void LoopbackServer::readFrom(const Connection& connection) {
  connection->socket_.async_read_some(asio::buffer(connection->chunk_), [this, connection](const asio::error_code& ec,
                                                                                          size_t n) {
    if (ec || !connection->open_) {
      // The count is lowered only if the connection was still in the map, so it cannot be taken
      // off twice.
      if (connections_.erase(connection->id())) --open_;
      connection->open_ = false;
      connection->idleTimer.cancel();
      if (closeHandler_) closeHandler_(connection);
      return;
    }
    connection->lastReceived = std::chrono::steady_clock::now();
    connection->inbound.append(connection->chunk_.data(), n);
    if (dataHandler_) dataHandler_(connection);
    // Checked after the handler has consumed what it can, so only the bytes left over count.
    if (connection->inbound.size() > limits().maxBufferedBytes) {
      closeOverLimit(connection, "too many bytes buffered");
      return;
    }
    readFrom(connection);
  });
}

// Arriving data does not touch the timer; expiry checks lastReceived instead. With a 300 s limit
// and bytes at 0 s and 200 s, the timer fires at 300 s, finds 100 s of silence and waits again
// until 500 s.
void LoopbackServer::watchIdle(const Connection& connection) {
  const auto idle = limits().idleTimeout;
  const auto due = connection->lastReceived + idle;
  connection->idleTimer.expires_at(due);
  connection->idleTimer.async_wait([this, connection, idle](const asio::error_code& ec) {
    if (ec || !connection->open_) return;
    if (std::chrono::steady_clock::now() - connection->lastReceived >= idle) {
      closeOverLimit(connection, "idle");
      return;
    }
    watchIdle(connection);
  });
}

void LoopbackServer::closeOverLimit(const Connection& connection, const char* why) {
  ++limited_;
  rt::Log::warn("{}: closing connection {}: {}", name_, connection->id(), why);
  connection->inbound.clear();
  connection->close();
}

void LoopbackServer::setLimits(LoopbackLimits limits) {
  std::lock_guard lock(faultMutex_);
  limits_ = limits;
}

LoopbackLimits LoopbackServer::limits() const {
  std::lock_guard lock(faultMutex_);
  return limits_;
}

// Returns once the switch is made. Connections already open are not touched, and asking for the
// current state changes nothing.
void LoopbackServer::setRefuseConnections(bool refuse) {
  std::promise<void> done;
  post([&] {
    if (refuse && io_->acceptor) {
      // The reserve binds first: the port is never free.
      asio::error_code ec;
      asio::ip::tcp::socket reserve(io_->context);
      const auto endpoint = io_->acceptor->local_endpoint(ec);
      if (!ec) reserve.open(endpoint.protocol(), ec);
      if (!ec) reserve.set_option(ReusePort(true), ec);
      if (!ec) reserve.bind(endpoint, ec);
      // If the reserve cannot bind, connections are refused all the same; the port is just not
      // held.
      if (ec) {
        rt::Log::warn("{}: port {} not held while refusing: {}", name_, port_, ec.message());
      } else {
        io_->reserve.emplace(std::move(reserve));
      }
      io_->acceptor->close(ec);
      io_->acceptor.reset();
    } else if (!refuse && !io_->acceptor) {
      // Reopens while the reserve still holds the port, and releases the reserve only afterwards.
      if (const auto status = openAcceptor(); !status.ok()) rt::Log::warn("{}", status.toString());
      if (io_->reserve) {
        asio::error_code ignored;
        io_->reserve->close(ignored);
        io_->reserve.reset();
      }
    }
    done.set_value();
  });
  done.get_future().wait();
}

void LoopbackServer::setCutAfterBytes(std::optional<uint64_t> bytes) {
  std::lock_guard lock(faultMutex_);
  cutAfterBytes_ = bytes;
}

size_t LoopbackServer::openCount() const { return open_; }

void LoopbackServer::closeAll() {
  post([this] {
    // close() only posts its work, so the map does not change during this loop. closeAll() returns
    // without waiting for the closes.
    for (auto& [id, connection] : connections_) connection->close();
  });
}

}  // namespace backend
