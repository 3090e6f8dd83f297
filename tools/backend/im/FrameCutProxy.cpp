/*
 * Relays TCP connections while tracking frame boundaries in each direction, and can end one
 * connection at an exact byte. An accepted connection becomes a pair of sockets; each direction
 * then loops through read, frame count and write until its source ends. Sockets and pairs are
 * touched only on the I/O thread, while the cut, the counters and the record are shared with
 * callers under the mutex. Public calls that need the sockets post work to that thread and wait,
 * so they must not be made from it.
 */
#include "tools/backend/im/FrameCutProxy.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <future>

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "im/core/tcp/SVCoreParser.h"

namespace backend {

namespace {

constexpr size_t kHead = SVCoreParser::kFrameHeadLength;
constexpr size_t kLengthBytes = 4;

uint32_t bigEndian32(const char* p) {
  // Each byte goes through uint8_t first: a plain char may be signed, and 0x80 would then spread
  // ones over the higher bytes.
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(p[3]));
}

}  // namespace

std::string CutPoint::description() const {
  return route + (direction == CutDirection::kToServer ? " to server" : " to client") + " frame " +
         std::to_string(frame) + (bytes ? " byte " + std::to_string(*bytes) : std::string(" (after)"));
}

struct FrameCutProxy::Route {
  std::string name;
  asio::ip::tcp::endpoint target;
  std::optional<asio::ip::tcp::acceptor> acceptor;
};

// One direction of a relayed connection: where the current frame stands.
struct FrameCutProxy::Flow {
  // Collected as the bytes pass, because a head can be split over several reads and is needed
  // again when the frame ends.
  std::array<char, kHead> head{};
  uint32_t length = 0;  // of the current frame; 0 until its first four bytes passed
  uint32_t offset = 0;  // bytes of the current frame that passed
  uint32_t index = 0;
  bool ended = false;
  // Read into again only after the write of its previous content has finished, so one buffer per
  // direction is enough.
  std::array<char, 16 * 1024> buffer{};
};

// The pending handlers hold the pair by shared pointer, so it outlives its removal from pairs_
// until the last of them has run.
struct FrameCutProxy::Pair {
  Pair(asio::io_context& io, asio::ip::tcp::socket accepted) : client(std::move(accepted)), server(io) {}
  uint64_t id = 0;
  std::shared_ptr<Route> route;
  asio::ip::tcp::socket client;
  asio::ip::tcp::socket server;
  Flow up;    // to the server
  Flow down;  // to the client
  bool cut = false;
};

// The work guard keeps run() from returning while there is no route and so nothing to wait for.
FrameCutProxy::FrameCutProxy() : guard_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "im.cutproxy");
    io_.run();
  });
}

FrameCutProxy::~FrameCutProxy() { stop(); }

void FrameCutProxy::stop() {
  // A second call, such as the destructor's after an explicit stop(), finds the thread joined and
  // does nothing.
  if (!thread_.joinable()) return;
  std::promise<void> closed;
  // Capturing by reference is fine here: the caller's frame stays until the promise is set.
  asio::post(io_, [&] {
    asio::error_code ignored;
    for (auto& route : routes_)
      if (route->acceptor) route->acceptor->close(ignored);
    for (auto& [id, pair] : pairs_) {
      pair->client.close(ignored);
      pair->server.close(ignored);
    }
    pairs_.clear();
    closed.set_value();
  });
  closed.get_future().wait();
  guard_.reset();
  io_.stop();
  thread_.join();
}

// Needs the running I/O thread to carry out the posted work, so it belongs before stop(). A
// failure at any step leaves no route behind, as the route is stored only once its acceptor
// listens.
rt::Result<uint16_t> FrameCutProxy::addRoute(const std::string& name, const std::string& host, uint16_t targetPort) {
  std::promise<rt::Result<uint16_t>> done;
  asio::post(io_, [&] {
    asio::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) return done.set_value(rt::Status::Error("FrameCutProxy", ec.value(), "bad host " + host));
    auto route = std::make_shared<Route>();
    route->name = name;
    route->target = asio::ip::tcp::endpoint(address, targetPort);
    asio::ip::tcp::acceptor acceptor(io_);
    // Port 0 lets the system choose a free port, which is read back after the bind.
    const asio::ip::tcp::endpoint endpoint(address, 0);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return done.set_value(rt::Status::Error("FrameCutProxy", ec.value(), name + ": " + ec.message()));
    const uint16_t port = acceptor.local_endpoint().port();
    route->acceptor.emplace(std::move(acceptor));
    routes_.push_back(route);
    accept(route);
    done.set_value(port);
  });
  return done.get_future().get();
}

void FrameCutProxy::arm(std::optional<CutPoint> cut) {
  std::lock_guard lock(mutex_);
  cut_ = std::move(cut);
  cutMade_ = false;
  // The next frame to begin in each route and direction gets index 0; a frame already partly
  // relayed keeps the index it had.
  counts_.clear();
  frames_.clear();
}

bool FrameCutProxy::cutMade() const {
  std::lock_guard lock(mutex_);
  return cutMade_;
}

std::vector<RelayedFrame> FrameCutProxy::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

size_t FrameCutProxy::openCount() const {
  std::lock_guard lock(mutex_);
  return open_;
}

void FrameCutProxy::accept(const std::shared_ptr<Route>& route) {
  route->acceptor->async_accept([this, route](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec) return;  // closed by stop()
    auto pair = std::make_shared<Pair>(io_, std::move(socket));
    pair->id = nextPair_++;
    pair->route = route;
    pairs_[pair->id] = pair;
    {
      std::lock_guard lock(mutex_);
      ++open_;
    }
    pair->server.async_connect(route->target, [this, pair](const asio::error_code& connectError) {
      if (connectError) {
        // Neither direction has started, so both are marked ended and the single endFlow() call
        // closes the pair.
        pair->up.ended = pair->down.ended = true;
        endFlow(pair, true);
        return;
      }
      relay(pair, true);
      relay(pair, false);
    });
    accept(route);
  });
}

void FrameCutProxy::relay(const std::shared_ptr<Pair>& pair, bool toServer) {
  Flow& flow = toServer ? pair->up : pair->down;
  asio::ip::tcp::socket& source = toServer ? pair->client : pair->server;
  source.async_read_some(asio::buffer(flow.buffer), [this, pair, toServer](const asio::error_code& ec, size_t n) {
    if (ec) return endFlow(pair, toServer);
    if (pair->cut) return relay(pair, toServer);  // dropped: the connection is cut
    Flow& f = toServer ? pair->up : pair->down;
    size_t pass = 0;
    // The frame state moves on before the write, and only the first `pass` bytes are sent.
    const bool cutHere = frameBytes(*pair, toServer, f.buffer.data(), n, pass);
    asio::ip::tcp::socket& sink = toServer ? pair->server : pair->client;
    asio::async_write(sink, asio::buffer(f.buffer.data(), pass),
                      [this, pair, toServer, cutHere](const asio::error_code& writeError, size_t) {
                        // Cutting waits for the write to complete, so the bytes before the cut are
                        // handed to the socket before its sending side is shut.
                        if (cutHere) return cut(pair, toServer);
                        // After a cut, this direction only drains what comes.
                        if (writeError && !pair->cut) return endFlow(pair, toServer);
                        relay(pair, toServer);
                      });
  });
}

// Walks the chunk in steps that stop at the end of the length field, the end of a frame or the end
// of the chunk. Frame state is kept in the flow, so a frame may span many chunks and a chunk many
// frames.
bool FrameCutProxy::frameBytes(Pair& pair, bool toServer, const char* chunk, size_t size, size_t& pass) {
  Flow& f = toServer ? pair.up : pair.down;
  const auto direction = toServer ? CutDirection::kToServer : CutDirection::kToClient;
  std::lock_guard lock(mutex_);
  size_t i = 0;
  while (i < size) {
    if (f.offset == 0) {
      // The number is taken at a frame's first byte, so frames on parallel connections of a route
      // are ordered by when they begin.
      f.index = counts_[{pair.route->name, static_cast<int>(direction)}]++;
      f.length = 0;
    }
    std::optional<uint32_t> cutAt;
    if (cut_ && !cutMade_ && cut_->route == pair.route->name && cut_->direction == direction &&
        cut_->frame == f.index) {
      if (cut_->bytes) {
        cutAt = *cut_->bytes;
      } else if (f.length != 0) {
        // A cut after the whole frame has no position until the length is known; the first four
        // bytes pass before it can match.
        cutAt = f.length;
      }
    }
    // Up to the length first, then up to the end of the frame.
    const size_t rest = f.length != 0 ? f.length - f.offset : kLengthBytes - f.offset;
    const size_t take = std::min(size - i, rest);
    // With 10 bytes of the frame passed, a cut at 12 and 20 more bytes in this step, 12 lies in
    // (10, 30], so 2 bytes of the step still pass.
    if (cutAt && *cutAt > f.offset && *cutAt <= f.offset + take) {
      pass = i + (*cutAt - f.offset);
      cutMade_ = true;
      return true;
    }
    if (f.offset < kHead) {
      const size_t headBytes = std::min(take, kHead - f.offset);
      std::copy_n(chunk + i, headBytes, f.head.data() + f.offset);
    }
    f.offset += static_cast<uint32_t>(take);
    i += take;
    if (f.length == 0 && f.offset == kLengthBytes) {
      // A length the codec refuses still ends somewhere: at the head's end.
      f.length = std::max<uint32_t>(bigEndian32(f.head.data()), kHead);
    }
    if (f.length != 0 && f.offset == f.length) {
      std::array<char, SVCoreParser::kHeaderLength> header{};
      // Deciphers a copy, using the byte after the length as the cipher's argument; the relayed
      // bytes stay as they came. The command is the first four header bytes.
      std::copy_n(f.head.data() + 5, header.size(), header.data());
      SVCoreParser::cipherHeader(static_cast<uint8_t>(f.head[4]), header.data());
      // Dropping the oldest 25000 at once spares moving the whole vector for each new frame.
      if (frames_.size() >= kMaxKeptFrames) frames_.erase(frames_.begin(), frames_.begin() + kMaxKeptFrames / 4);
      frames_.push_back({pair.route->name, direction, f.index, bigEndian32(header.data()), f.length});
      f.offset = 0;
    }
  }
  pass = size;
  return false;
}

void FrameCutProxy::cut(const std::shared_ptr<Pair>& pair, bool toServer) {
  // Set before the shutdowns, so handlers that run later drop their data and endFlow() does not
  // shut the sinks again.
  pair->cut = true;
  asio::error_code ignored;
  // A clean end of stream both ways; whatever still comes is read and
  // dropped, so no unread byte turns the close into a reset. The other
  // direction's read is still out and goes on draining by itself.
  pair->client.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  pair->server.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  // This direction's loop stopped at the write that made the cut, so it has to be started again to
  // drain.
  relay(pair, toServer);
}

void FrameCutProxy::endFlow(const std::shared_ptr<Pair>& pair, bool toServer) {
  (toServer ? pair->up : pair->down).ended = true;
  asio::error_code ignored;
  // Passes the source's end of stream on while the opposite direction can still carry data.
  if (!pair->cut) (toServer ? pair->server : pair->client).shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  if (!pair->up.ended || !pair->down.ended) return;
  pair->client.close(ignored);
  pair->server.close(ignored);
  // Only the call that really removes the pair lowers the count, so a repeated end cannot lower it
  // twice.
  if (pairs_.erase(pair->id) != 0) {
    std::lock_guard lock(mutex_);
    --open_;
  }
}

}  // namespace backend
