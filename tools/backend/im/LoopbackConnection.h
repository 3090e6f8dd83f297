#pragma once

// One connection accepted by a LoopbackServer. Writes are queued and go out in
// order; a byte limit set by the server cuts the connection once that many
// bytes have been written (the last write going out only in part).
//
// Shared by the server and its handlers; write() and close() are thread-safe
// (they hop to the server's I/O thread), the rest is for that thread.

#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/ip/tcp.hpp>

namespace backend {

class LoopbackConnection : public std::enable_shared_from_this<LoopbackConnection> {
 public:
  LoopbackConnection(asio::io_context& io, asio::ip::tcp::socket socket, uint64_t id);

  uint64_t id() const { return id_; }
  void write(std::string bytes);
  // Closes once the queued writes are out.
  void closeAfterWriting();
  void close();
  // False from the moment close() is called.
  bool isOpen() const { return open_ && !closing_; }
  uint64_t bytesWritten() const { return bytesWritten_; }

  // I/O thread: the server sets these.
  std::optional<uint64_t> cutAfterBytes;
  // Queued bytes past this (a peer that stops reading) call onQueueOverLimit
  // instead of being queued.
  size_t maxQueuedBytes = SIZE_MAX;
  std::function<void()> onQueueOverLimit;
  std::string inbound;  // bytes received and not yet consumed by the server
  std::chrono::steady_clock::time_point lastReceived = std::chrono::steady_clock::now();
  asio::steady_timer idleTimer;  // the server watches for silence with it

 private:
  friend class LoopbackServer;
  void writeNext();

  asio::io_context& io_;
  asio::ip::tcp::socket socket_;
  const uint64_t id_;
  bool open_ = true;                   // I/O thread only
  std::atomic<bool> closing_{false};
  bool writing_ = false;
  bool closeAfterWrites_ = false;
  std::deque<std::string> writes_;
  size_t queuedBytes_ = 0;  // of writes_
  uint64_t bytesWritten_ = 0;
  std::array<char, 64 * 1024> chunk_{};
};

}  // namespace backend
