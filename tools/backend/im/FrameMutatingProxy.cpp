/*
 * Relays TCP connections and damages some of the frames on the way, chosen by a seeded generator.
 * Each read is assembled into whole frames, each frame is passed on or spoiled, and the result
 * joins a write queue for that direction. A spoiled frame may also be held back until its
 * successor has gone. Sockets, flows and pairs belong to the I/O thread; the plan and the counters
 * are shared with callers under the mutex. Public calls that post work wait for it, so they need
 * that thread running and must not come from it.
 */
#include "tools/backend/im/FrameMutatingProxy.h"

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <random>

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "im/core/tcp/SVCoreParser.h"

namespace backend {

namespace {

constexpr size_t kHead = SVCoreParser::kFrameHeadLength;
constexpr size_t kLengthBytes = 4;

uint32_t bigEndian32(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(p[3]));
}

void append(std::vector<char>& out, const std::vector<char>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

}  // namespace

struct FrameMutatingProxy::Route {
  std::string name;
  asio::ip::tcp::endpoint target;
  std::optional<asio::ip::tcp::acceptor> acceptor;
};

// One direction of a relayed connection.
struct FrameMutatingProxy::Flow {
  std::vector<char> pending;              // bytes of a frame not yet whole
  // Never set back: without a trusted length there is no next frame boundary, so the rest of the
  // stream is relayed raw.
  bool framed = true;                     // false once a length no frame has came
  std::optional<std::vector<char>> held;  // a frame to send after the next
  // A deque, because adding at the back leaves the front element in place while a write is reading
  // from it.
  std::deque<std::vector<char>> queue;    // to write, in order
  // Allows one write at a time per direction; two overlapping async_write calls on a socket could
  // mix their bytes.
  bool writing = false;
  bool ended = false;  // the source closed; the sink is shut once the queue is written
  std::array<char, 16 * 1024> buffer{};
};

struct FrameMutatingProxy::Pair {
  Pair(asio::io_context& io, asio::ip::tcp::socket accepted) : client(std::move(accepted)), server(io) {}
  uint64_t id = 0;
  std::shared_ptr<Route> route;
  asio::ip::tcp::socket client;
  asio::ip::tcp::socket server;
  Flow up;    // to the server
  Flow down;  // to the client
  // Tells handlers still to run that the sockets are gone, so they start no read or write.
  bool closed = false;
};

const char* FrameMutatingProxy::name(FrameMutation kind) {
  switch (kind) {
    case FrameMutation::kFlip: return "flip";
    case FrameMutation::kTruncate: return "truncate";
    case FrameMutation::kDuplicate: return "duplicate";
    case FrameMutation::kSwapBytes: return "swap bytes";
    case FrameMutation::kReorder: return "reorder";
  }
  return "?";
}

FrameMutatingProxy::FrameMutatingProxy() : guard_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "im.mutateproxy");
    io_.run();
  });
}

FrameMutatingProxy::~FrameMutatingProxy() { stop(); }

void FrameMutatingProxy::stop() {
  if (!thread_.joinable()) return;
  std::promise<void> closed;
  asio::post(io_, [&] {
    asio::error_code ignored;
    for (auto& route : routes_)
      if (route->acceptor) route->acceptor->close(ignored);
    for (auto& [id, pair] : pairs_) {
      // Set before the sockets close, since the aborted reads and writes still call endFlow() and
      // send() afterwards.
      pair->closed = true;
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

// Drops the present connections but leaves the listeners open, so clients can connect again
// through the same ports.
void FrameMutatingProxy::closeAll() {
  std::promise<void> closed;
  asio::post(io_, [&] {
    asio::error_code ignored;
    for (auto& [id, pair] : pairs_) {
      pair->closed = true;
      pair->client.close(ignored);
      pair->server.close(ignored);
    }
    pairs_.clear();
    closed.set_value();
  });
  closed.get_future().wait();
}

rt::Result<uint16_t> FrameMutatingProxy::addRoute(const std::string& name, const std::string& host,
                                                  uint16_t targetPort) {
  std::promise<rt::Result<uint16_t>> done;
  asio::post(io_, [&] {
    asio::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) return done.set_value(rt::Status::Error("FrameMutatingProxy", ec.value(), "bad host " + host));
    auto route = std::make_shared<Route>();
    route->name = name;
    route->target = asio::ip::tcp::endpoint(address, targetPort);
    asio::ip::tcp::acceptor acceptor(io_);
    const asio::ip::tcp::endpoint endpoint(address, 0);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return done.set_value(rt::Status::Error("FrameMutatingProxy", ec.value(), name + ": " + ec.message()));
    const uint16_t port = acceptor.local_endpoint().port();
    route->acceptor.emplace(std::move(acceptor));
    routes_.push_back(route);
    // Accepting starts before the port is handed back, so the caller can connect as soon as it has
    // it.
    accept(route);
    done.set_value(port);
  });
  return done.get_future().get();
}

// A new plan restarts numbering and counters. Passing none stops the spoiling but keeps the
// counters, so they can be read afterwards.
void FrameMutatingProxy::mutate(std::optional<MutationPlan> plan) {
  {
    std::lock_guard lock(mutex_);
    if (plan) {
      indices_.clear();
      counts_ = {};
      seen_ = 0;
    }
    plan_ = plan;
  }
  // A frame held for a successor that may never come goes now.
  std::promise<void> flushed;
  // Posted after the plan has changed: a frame held under the old plan is already in its flow when
  // this runs, and with no plan none is held after it.
  asio::post(io_, [&] {
    for (auto& [id, pair] : pairs_) {
      for (bool toServer : {true, false}) {
        Flow& flow = toServer ? pair->up : pair->down;
        // A held frame is not empty, so send() queues it or finds the pair closed; neither removes
        // a pair while this loop walks the map.
        if (flow.held) send(pair, toServer, *std::exchange(flow.held, std::nullopt));
      }
    }
    flushed.set_value();
  });
  flushed.get_future().wait();
}

std::array<uint64_t, kFrameMutationKinds> FrameMutatingProxy::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

uint64_t FrameMutatingProxy::framesSeen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

void FrameMutatingProxy::accept(const std::shared_ptr<Route>& route) {
  route->acceptor->async_accept([this, route](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec) return;  // closed by stop()
    auto pair = std::make_shared<Pair>(io_, std::move(socket));
    pair->id = nextPair_++;
    pair->route = route;
    pairs_[pair->id] = pair;
    pair->server.async_connect(route->target, [this, pair](const asio::error_code& connectError) {
      if (connectError) {
        // Neither direction was started, so both are ended here; the second call finds both done
        // and closes the pair.
        endFlow(pair, true);
        endFlow(pair, false);
        return;
      }
      relay(pair, true);
      relay(pair, false);
    });
    accept(route);
  });
}

void FrameMutatingProxy::relay(const std::shared_ptr<Pair>& pair, bool toServer) {
  if (pair->closed) return;
  Flow& flow = toServer ? pair->up : pair->down;
  asio::ip::tcp::socket& source = toServer ? pair->client : pair->server;
  source.async_read_some(asio::buffer(flow.buffer), [this, pair, toServer](const asio::error_code& ec, size_t n) {
    if (ec) return endFlow(pair, toServer);
    Flow& f = toServer ? pair->up : pair->down;
    // pass() copies what it needs out of the buffer, so the next read can reuse it without waiting
    // for the write.
    send(pair, toServer, pass(*pair, toServer, f.buffer.data(), n));
    relay(pair, toServer);
  });
}

// Returns the bytes to send now, which may be none while a frame is incomplete. The length counts
// the whole frame, its own four bytes included.
std::vector<char> FrameMutatingProxy::pass(Pair& pair, bool toServer, const char* chunk, size_t size) {
  Flow& f = toServer ? pair.up : pair.down;
  std::vector<char> out;
  if (!f.framed) {
    out.assign(chunk, chunk + size);
    return out;
  }
  f.pending.insert(f.pending.end(), chunk, chunk + size);
  size_t at = 0;
  while (f.pending.size() - at >= kLengthBytes) {
    const uint32_t length = bigEndian32(f.pending.data() + at);
    // Checked before waiting for the frame to fill, so a senseless length cannot stall the stream.
    if (length < kHead || length > kMaxFrameBytes) {
      f.framed = false;
      break;
    }
    if (f.pending.size() - at < length) break;
    std::vector<char> frame(f.pending.begin() + static_cast<std::ptrdiff_t>(at),
                            f.pending.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    // Taken out before the new frame is handled, which may itself be held. If A and B are both
    // picked for reordering, B's arrival releases A, and B follows C: the order sent is A, C, B.
    std::optional<std::vector<char>> before = std::exchange(f.held, std::nullopt);
    spoil(pair, toServer, std::move(frame), out);
    if (before) append(out, *before);
  }
  if (!f.framed) {
    // Starts at the refused length, so frames already handled in this call are not sent twice.
    out.insert(out.end(), f.pending.begin() + static_cast<std::ptrdiff_t>(at), f.pending.end());
    f.pending.clear();
  } else {
    // Handled frames are removed together, which moves the remaining bytes only once per call.
    f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

// Appends the frame's outcome to `out`, or nothing when it is held or cut to zero bytes.
void FrameMutatingProxy::spoil(Pair& pair, bool toServer, std::vector<char> frame, std::vector<char>& out) {
  std::optional<MutationPlan> plan;
  uint32_t index = 0;
  {
    std::lock_guard lock(mutex_);
    plan = plan_;
    // Numbered even without a plan. The index runs over all connections of a route and direction,
    // so a repeatable run also needs the frames to arrive in the same order.
    index = indices_[{pair.route->name, toServer ? 0 : 1}]++;
    ++seen_;
  }
  if (!plan) return append(out, frame);
  // The frame's own generator: the same seed spoils the same frames the same way.
  std::mt19937_64 random(plan->seed * 0x9E3779B97F4A7C15ULL ^ std::hash<std::string>{}(pair.route->name) ^
                         (static_cast<uint64_t>(toServer) << 62) ^ (static_cast<uint64_t>(index) << 20));
  // The draw lies in [0, 1): a rate of 0 spoils nothing and a rate of 1 spoils each frame.
  if (std::uniform_real_distribution<double>(0, 1)(random) >= plan->rate) return append(out, frame);
  auto kind = static_cast<FrameMutation>(random() % kFrameMutationKinds);
  // A swap needs two runs of at least one byte each.
  if (kind == FrameMutation::kSwapBytes && frame.size() < 2) kind = FrameMutation::kFlip;
  {
    std::lock_guard lock(mutex_);
    ++counts_[static_cast<size_t>(kind)];
  }
  switch (kind) {
    case FrameMutation::kFlip:
      // One to four single-bit flips at random places, the length field included; two flips can
      // hit the same bit and cancel out.
      for (uint64_t n = 1 + random() % 4; n > 0; --n) frame[random() % frame.size()] ^= static_cast<char>(1 << (random() % 8));
      return append(out, frame);
    case FrameMutation::kTruncate:
      // The new size is 0 to size - 1, so at least the last byte goes. The length field is not
      // adjusted, so the receiver takes bytes of the next frame as the missing end.
      frame.resize(random() % frame.size());
      return append(out, frame);
    case FrameMutation::kDuplicate:
      append(out, frame);
      return append(out, frame);
    case FrameMutation::kSwapBytes: {
      // Two runs of equal length that do not overlap. With 20 bytes, a run of 5 and first = 4,
      // second lies from 9 to 15, and 15 + 5 ends exactly at the frame's end.
      const size_t run = 1 + random() % std::min<size_t>(8, frame.size() / 2);
      const size_t first = random() % (frame.size() - 2 * run + 1);
      const size_t second = first + run + random() % (frame.size() - first - 2 * run + 1);
      std::swap_ranges(frame.begin() + static_cast<std::ptrdiff_t>(first),
                       frame.begin() + static_cast<std::ptrdiff_t>(first + run),
                       frame.begin() + static_cast<std::ptrdiff_t>(second));
      return append(out, frame);
    }
    case FrameMutation::kReorder: {
      Flow& f = toServer ? pair.up : pair.down;
      // pass() emptied the slot before this call, so no earlier held frame is overwritten.
      f.held = std::move(frame);
      return;
    }
  }
}

// Queues the bytes and starts a write if none is running. An empty vector adds nothing and only
// moves the queue on, which the write handler and endFlow() use.
void FrameMutatingProxy::send(const std::shared_ptr<Pair>& pair, bool toServer, std::vector<char> bytes) {
  Flow& flow = toServer ? pair->up : pair->down;
  if (pair->closed) return;
  if (!bytes.empty()) flow.queue.push_back(std::move(bytes));
  if (flow.writing) return;
  if (flow.queue.empty()) {
    // The sink is shut only with the queue empty, so what was read before the source ended is
    // still delivered.
    if (flow.ended) {
      asio::error_code ignored;
      (toServer ? pair->server : pair->client).shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
      endFlow(pair, toServer);  // closes the pair once both ways are done
    }
    return;
  }
  flow.writing = true;
  asio::ip::tcp::socket& sink = toServer ? pair->server : pair->client;
  asio::async_write(sink, asio::buffer(flow.queue.front()), [this, pair, toServer](const asio::error_code& ec, size_t) {
    Flow& f = toServer ? pair->up : pair->down;
    f.writing = false;
    if (ec) {
      // The sink takes no more, so the waiting chunks are dropped and do not hold up the close.
      f.queue.clear();
      return endFlow(pair, toServer);
    }
    f.queue.pop_front();
    // Starts the next chunk, or finishes the direction if that was the last one and its source has
    // ended.
    send(pair, toServer, {});
  });
}

// Can run several times for a direction: when the source ends, then again from send() once the
// queue is written. Only the first run flushes the leftovers; each run checks whether the pair can
// close.
void FrameMutatingProxy::endFlow(const std::shared_ptr<Pair>& pair, bool toServer) {
  Flow& flow = toServer ? pair->up : pair->down;
  if (!flow.ended) {
    // Set before send(), which reads it to decide whether an empty queue means shutting the sink.
    flow.ended = true;
    // What had not made a whole frame, and a held frame, go as they are.
    std::vector<char> rest = std::move(flow.pending);
    if (flow.held) append(rest, *std::exchange(flow.held, std::nullopt));
    send(pair, toServer, std::move(rest));
  }
  // A write still running keeps the pair open; its handler leads back here when it is done.
  if (!pair->up.ended || !pair->down.ended || pair->up.writing || pair->down.writing) return;
  asio::error_code ignored;
  pair->closed = true;
  pair->client.close(ignored);
  pair->server.close(ignored);
  // Erasing an id that is already gone does nothing, so a nested call that closed the pair first
  // does no harm.
  pairs_.erase(pair->id);
}

}  // namespace backend
