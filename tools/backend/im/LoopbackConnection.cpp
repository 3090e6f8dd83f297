/*
 * Serialises the writes to one socket. Public calls post their work to the I/O thread, where
 * writeNext() keeps a single async_write running and its completion starts the next. Posted work
 * holds shared_from_this(), so the object must already be owned by a shared_ptr.
 */
#include "tools/backend/im/LoopbackConnection.h"

#include <algorithm>

#include <asio/post.hpp>
#include <asio/write.hpp>

namespace backend {

LoopbackConnection::LoopbackConnection(asio::io_context& io, asio::ip::tcp::socket socket, uint64_t id)
    : idleTimer(io), io_(io), socket_(std::move(socket)), id_(id) {}

void LoopbackConnection::write(std::string bytes) {
  asio::post(io_, [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
    if (!self->open_) return;
    // With a limit of 100 and 80 queued, 20 more bytes fit and 21 do not. The min keeps the
    // unsigned subtraction from wrapping.
    if (bytes.size() > self->maxQueuedBytes - std::min(self->queuedBytes_, self->maxQueuedBytes)) {
      if (self->onQueueOverLimit) return self->onQueueOverLimit();
      return self->close();
    }
    self->queuedBytes_ += bytes.size();
    self->writes_.push_back(std::move(bytes));
    self->writeNext();
  });
}

void LoopbackConnection::closeAfterWriting() {
  asio::post(io_, [self = shared_from_this()] {
    self->closeAfterWrites_ = true;
    // With writes still queued, writeNext() closes once they have drained.
    if (!self->writing_ && self->writes_.empty()) self->close();
  });
}

void LoopbackConnection::close() {
  // Set on the caller's thread, so isOpen() turns false before the posted work runs.
  closing_ = true;
  asio::post(io_, [self = shared_from_this()] {
    if (!self->open_) return;
    self->open_ = false;
    self->writes_.clear();
    self->queuedBytes_ = 0;
    asio::error_code ignored;
    self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    self->socket_.close(ignored);
  });
}

void LoopbackConnection::writeNext() {
  if (!open_ || writing_) return;
  if (writes_.empty()) {
    if (closeAfterWrites_) close();
    return;
  }
  std::string& next = writes_.front();
  bool cutAfter = false;
  if (cutAfterBytes && bytesWritten_ + next.size() >= *cutAfterBytes) {
    // With a cut at 10 and 8 bytes written, a 5-byte write shrinks to 2, and its completion closes
    // the connection.
    next.resize(static_cast<size_t>(*cutAfterBytes - std::min(*cutAfterBytes, bytesWritten_)));
    cutAfter = true;
  }
  writing_ = true;
  asio::async_write(socket_, asio::buffer(next), [self = shared_from_this(), cutAfter](const asio::error_code& ec,
                                                                                         size_t n) {
    self->writing_ = false;
    self->bytesWritten_ += n;
    if (!self->writes_.empty()) {
      self->queuedBytes_ -= std::min(self->queuedBytes_, self->writes_.front().size());
      self->writes_.pop_front();
    }
    if (ec || cutAfter) return self->close();
    self->writeNext();
  });
}

}  // namespace backend
