/*
 * Runs TCP client connections on one Asio thread and passes their events to a delegate on its
 * queue. The public class forwards to Impl, whose caller-side methods mostly post work to the I/O
 * thread; the request queues, the receive buffer and the Asio socket are used there without a
 * lock. Arriving bytes gather in one buffer that serves the read at the front, and writes go out
 * one at a time. A connection ends in close(), which moves two counters on so that late handlers
 * and timers of the old connection find themselves stale and do nothing.
 */
#include "platform/net/tcp/TcpSocket.h"

#include <pthread.h>

#include <array>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/core/UntilExit.h"

namespace net {
namespace {

// The one I/O thread of all sockets. A deliberately leaked process-wide
// singleton; it keeps no state of its own between tests (the sockets do).
class IoThread {
 public:
  static IoThread& shared() {
    return rt::untilExit<IoThread>();
  }
  asio::io_context& context() { return io_; }
  bool isCurrent() const { return std::this_thread::get_id() == id_.load(); }

  void post(std::function<void()> work) { asio::post(io_, std::move(work)); }
  // Runs the work on the I/O thread and returns when it has run. The I/O
  // thread never waits for anybody, so this cannot deadlock.
  void runAndWait(const std::function<void()>& work) {
    // Posting and then waiting would block the very thread that has to run the work, so a call
    // from the I/O thread runs it in place.
    if (isCurrent()) {
      work();
      return;
    }
    std::promise<void> done;
    // The captures are references into this stack frame, which the wait below keeps alive until
    // the work has run.
    asio::post(io_, [&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  friend IoThread& rt::untilExit<IoThread>();
  // The work guard keeps run() from returning while no operation is pending; without it the thread
  // could end before the first socket posts anything.
  IoThread() : guard_(asio::make_work_guard(io_)) {
    std::thread thread([this] {
      pthread_setname_np(pthread_self(), "net.io");
      io_.run();
    });
    id_ = thread.get_id();
    // The thread runs for the life of the process. Destroying a std::thread that is still joinable
    // would call std::terminate.
    thread.detach();
  }

  // Declared before guard_, which is built from it; members are initialised in this order.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::atomic<std::thread::id> id_;
};

// connect() moves Disconnected to Connecting on the caller's thread, onConnected() moves on to
// Connected, and close() leads back to Disconnected from either.
enum State : int { Disconnected = 0, Connecting = 1, Connected = 2 };

// Bytes kept from the connection while no read asks for them; past this the
// socket stops reading until a read request takes some.
constexpr size_t kPrebufferLimit = 1 << 20;

rt::Status posixError(const asio::error_code& ec) {
  return rt::Status::Error(std::string(TcpSocket::kPosixDomain), ec.value(), ec.message());
}

}  // namespace

// The part of a socket that may outlive its TcpSocket: posted work and Asio handlers hold it by
// shared_ptr, while timers hold it weakly so that a long time-out does not keep it alive.
class TcpSocket::Impl : public std::enable_shared_from_this<Impl> {
 public:
  Impl() : socket_(IoThread::shared().context()), resolver_(IoThread::shared().context()) {}

  struct ReadRequest {
    enum Kind { Available, Length, Separator } kind = Available;
    size_t length = 0;
    std::string separator;
    double timeout = -1;
    long tag = 0;
    // Timers and delegate answers name a request by this id, since the request may have been
    // popped by the time they come back.
    uint64_t id = 0;
    // Set once the time-out has begun to count, which happens when the request reaches the front
    // of the queue.
    bool armed = false;
    rt::Clock::TimePoint queuedAt{};
    bool queuedConnected = false;
    bool current = false;
    rt::Clock::TimePoint start{};
    // When the time-out last fired; an extension granted by the delegate counts from here.
    rt::Clock::TimePoint timedOutAt{};
    std::shared_ptr<rt::Timer> timer;
  };
  struct WriteRequest {
    std::string data;
    double timeout = -1;
    long tag = 0;
    uint64_t id = 0;
    std::shared_ptr<rt::Timer> timer;
    uint64_t ticket = 0;  // the connect it was asked for
  };

  // Caller side.
  rt::Status connect(const std::string& host, uint16_t port, double timeout) {
    if (host.empty() || port == 0) return TcpSocket::error(BadParam);
    int expected = Disconnected;
    // The exchange claims the socket in one step: of two threads connecting at once, one gets
    // Connecting and the other BadConfig.
    if (!state_.compare_exchange_strong(expected, Connecting)) return TcpSocket::error(BadConfig);
    // Names this attempt. close() raises the counter too, so anything still queued for an ended
    // attempt no longer matches.
    const uint64_t ticket = ++connectTicket_;
    // The time-out counts from this call, whenever the I/O thread starts.
    std::shared_ptr<rt::Timer> timer;
    if (timeout >= 0) {
      // This may fire before startConnect() has run. close() then changes the ticket, and
      // startConnect() gives up without touching the network.
      timer = rt::Timer::create(rt::seconds(timeout), false, rt::globalQueue(), onIo([ticket](Impl& self) {
                                  if (ticket == self.connectTicket_ && self.state_ == Connecting)
                                    self.close(TcpSocket::error(ConnectTimeout));
                                }));
    }
    IoThread::shared().post([self = shared_from_this(), host, port, timer, ticket] {
      self->startConnect(host, port, timer, ticket);
    });
    return rt::Status::OK();
  }

  void queueRead(ReadRequest request) {
    // Time and state are sampled before the hop, because the I/O thread may get to the request
    // later. A read asked for while disconnected is kept and waits for the next connection, unlike
    // a write.
    request.queuedAt = rt::Clock::shared().now();
    request.queuedConnected = state_ == Connected;
    IoThread::shared().post([self = shared_from_this(), request = std::move(request)]() mutable {
      request.id = self->nextRequestId_++;
      // Nothing ahead of it: it has been the current read since it was asked for.
      request.current = self->reads_.empty() && request.queuedConnected;
      self->reads_.push_back(std::move(request));
      self->pumpReads();
    });
  }

  void queueWrite(WriteRequest request) {
    // A write belongs to the connection it was asked on (or the one being
    // made): asked while disconnected, or overtaken by an end or a new
    // connect, it is dropped as the writes cut off by a close are, never
    // sent at the start of a later connection.
    request.ticket = connectTicket_;
    if (state_ == Disconnected) {
      if (request.timer) request.timer->invalidate();
      return;
    }
    IoThread::shared().post([self = shared_from_this(), request = std::move(request)]() mutable {
      // Checked again because a close may have come between the call and this handler. The ticket
      // also catches a close followed by a new connect, when the state alone would look fine.
      if (request.ticket != self->connectTicket_ || self->state_ == Disconnected) {
        if (request.timer) request.timer->invalidate();
        return;
      }
      request.id = self->nextRequestId_++;
      self->writes_.push_back(std::move(request));
      self->pumpWrites();
    });
  }

  void closeNow(rt::Status reason) {
    // Waiting here means that the state has changed and the report has been handed over before the
    // caller goes on.
    IoThread::shared().runAndWait([&] { close(std::move(reason)); });
  }

  void closeAfterWriting() {
    IoThread::shared().post([self = shared_from_this()] {
      if (self->state_ == Disconnected) return;
      self->closeAfterWrites_ = true;
      self->cancelReads();
      // A write in progress stays at the front of writes_ until its handler runs. With nothing
      // pending the close happens here; otherwise the handler of the last write does it, and
      // writes added before then still go out.
      if (self->writes_.empty() && !self->socketWriting_) self->close(rt::Status::OK());
    });
  }

  void closeFromOwner() {
    // Posted without waiting, so the destructor does not block. The captured pointer keeps Impl
    // alive for the close, and owner_ has expired by then, which is why no report reaches the
    // delegate.
    IoThread::shared().post([self = shared_from_this()] { self->close(rt::Status::OK()); });
  }

  // Reports to the delegate on its queue, while both it and the owner live.
  template <typename F>
  void report(F fn) {
    std::weak_ptr<TcpSocketDelegate> delegate;
    std::shared_ptr<rt::Queue> queue;
    {
      // The pair is copied under the lock, so a concurrent setDelegate() cannot mix an old
      // delegate with a new queue. An event already queued still goes to the delegate it was
      // reported for.
      std::lock_guard lock(mutex_);
      delegate = delegate_;
      queue = delegateQueue_;
    }
    if (!queue) return;
    queue->async([delegate, owner = owner_, fn = std::move(fn)]() mutable {
      // Looked up at delivery, as either may have gone while the event was queued. The locked
      // pointers then keep both alive during the call.
      auto d = delegate.lock();
      auto o = owner.lock();
      if (d && o) fn(*d, o);
    });
  }

  // Weak because the TcpSocket owns this object; a strong pointer back would be a cycle and keep
  // both alive for good.
  std::weak_ptr<TcpSocket> owner_;
  std::atomic<int> state_{Disconnected};
  std::atomic<uint64_t> connectTicket_{0};

  mutable std::mutex mutex_;  // guards the fields down to connectedPort_
  std::weak_ptr<TcpSocketDelegate> delegate_;
  std::shared_ptr<rt::Queue> delegateQueue_;
  // These keep their values after a close, until the next successful connect replaces them.
  std::string connectedHost_;
  uint16_t connectedPort_ = 0;
  uint16_t localPort_ = 0;

 private:
  // Everything below runs on the I/O thread only.

  void startConnect(const std::string& host, uint16_t port, std::shared_ptr<rt::Timer> timer, uint64_t ticket) {
    // The attempt may have been closed or timed out between connect() and this point. Its timer is
    // not in connectTimer_ yet, so it has to be stopped here.
    if (ticket != connectTicket_ || state_ != Connecting) {
      if (timer) timer->invalidate();
      return;
    }
    const uint64_t generation = ++generation_;
    connectTimer_ = std::move(timer);
    // The trailing parameters let one handler serve both forms of connect below: the one for a
    // list of endpoints also passes the endpoint that was reached.
    auto connected = [self = shared_from_this(), generation, host, port](const asio::error_code& ec, auto&&...) {
      self->onConnected(generation, ec, host, port);
    };
    asio::error_code parseError;
    const auto address = asio::ip::make_address(host, parseError);
    if (!parseError) {
      socket_.async_connect(asio::ip::tcp::endpoint(address, port), connected);
      return;
    }
    resolver_.async_resolve(host, std::to_string(port),
                            [self = shared_from_this(), generation, connected](
                                const asio::error_code& ec, asio::ip::tcp::resolver::results_type results) {
                              // Cancelling the resolver does not recall a result that is already
                              // queued. Without this test a stale lookup would start connecting a
                              // socket that was closed or now serves another attempt.
                              if (generation != self->generation_) return;
                              if (ec) return self->close(posixError(ec));
                              asio::async_connect(self->socket_, results, connected);
                            });
  }

  void onConnected(uint64_t generation, const asio::error_code& ec, const std::string& host, uint16_t port) {
    // Closing the socket completes a pending connect with an error; it ends here, so the same end
    // is not reported twice.
    if (generation != generation_) return;
    if (ec) return close(posixError(ec));
    // A time-out that has already been posted can still arrive; it finds the state changed from
    // Connecting and does nothing.
    if (connectTimer_) connectTimer_->invalidate();
    connectTimer_.reset();
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    {
      std::lock_guard lock(mutex_);
      connectedHost_ = host;
      connectedPort_ = port;
      localPort_ = socket_.local_endpoint(ignored).port();
    }
    // Set after the host and ports, so a caller that sees isConnected() reads the values of this
    // connection. The connect event is reported before the pumps run and hence precedes the first
    // read or write event.
    state_ = Connected;
    report([host, port](TcpSocketDelegate& d, const std::shared_ptr<TcpSocket>& s) { d.socketDidConnect(s, host, port); });
    pumpReads();
    pumpWrites();
  }

  // Wraps work for a timer: the timer fires on a global queue and hops here.
  template <typename F>
  std::function<void()> onIo(F fn) {
    return [weak = weak_from_this(), fn]() {
      auto self = weak.lock();
      if (!self) return;
      IoThread::shared().post([self, fn] { fn(*self); });
    };
  }

  // Cuts the bytes for one request off the front of inBuf_, or returns nullopt and leaves the
  // buffer as it was. A length of 0 is filled at once with an empty string.
  std::optional<std::string> take(const ReadRequest& r) {
    switch (r.kind) {
      case ReadRequest::Available: {
        if (inBuf_.empty()) return std::nullopt;
        return std::exchange(inBuf_, std::string());
      }
      case ReadRequest::Length: {
        if (inBuf_.size() < r.length) return std::nullopt;
        std::string out = inBuf_.substr(0, r.length);
        inBuf_.erase(0, r.length);
        return out;
      }
      case ReadRequest::Separator: {
        // An empty separator matches nothing, where find() would report position 0. The search
        // starts from the front each time, so a separator split over two chunks is found. For a
        // buffer of "a;b" and the separator ";", at is 1 and end is 2: "a;" is returned and "b"
        // stays.
        const size_t at = r.separator.empty() ? std::string::npos : inBuf_.find(r.separator);
        if (at == std::string::npos) return std::nullopt;
        const size_t end = at + r.separator.size();
        std::string out = inBuf_.substr(0, end);
        inBuf_.erase(0, end);
        return out;
      }
    }
    return std::nullopt;
  }

  // Runs after each change that could fill a read: a new request, the connect, new bytes or the
  // peer's end. Requests are filled strictly in order, so one that lacks bytes holds back those
  // behind it even if they could be met.
  void pumpReads() {
    while (state_ == Connected && !reads_.empty()) {
      ReadRequest& r = reads_.front();
      if (!r.armed) armRead(r);
      auto out = take(r);
      if (!out) break;
      if (r.timer) r.timer->invalidate();
      const long tag = r.tag;
      reads_.pop_front();
      report([data = std::move(*out), tag](TcpSocketDelegate& d, const std::shared_ptr<TcpSocket>& s) {
        d.socketDidRead(s, data, tag);
      });
    }
    if (readEOF_) {
      // What arrived before the peer's end is handed out first: the end
      // comes once nothing is left or a read wants more than there is.
      if (state_ == Connected && (inBuf_.empty() || !reads_.empty())) close(TcpSocket::error(ClosedByPeer));
      return;
    }
    readFromSocket();
  }

  void armRead(ReadRequest& r) {
    r.armed = true;
    // A read that was at the front from the start counts from the caller's call: asked at 10 s
    // with a time-out of 5 s and handled at 11 s, it is due at 15 s. One that waited behind others
    // counts from now, when its turn comes.
    r.start = r.current ? r.queuedAt : rt::Clock::shared().now();
    if (r.timeout < 0) return;
    armReadTimer(r, r.start + rt::seconds(r.timeout));
  }

  // Timers count from the clock's deadlines, not from when this thread gets
  // to them, so a manual clock moved meanwhile is not lost.
  void armReadTimer(ReadRequest& r, rt::Clock::TimePoint deadline) {
    const uint64_t generation = generation_;
    const uint64_t id = r.id;
    // The deadline may already have passed, and the delay must not be negative.
    const auto left = std::max(rt::Clock::Duration::zero(), deadline - rt::Clock::shared().now());
    r.timer = rt::Timer::create(left, false, rt::globalQueue(),
                                onIo([generation, id](Impl& self) { self.onReadTimeout(generation, id); }));
    // The clock may have moved since `left` was taken: pin the deadline itself.
    r.timer->setFireDate(deadline);
  }

  void onReadTimeout(uint64_t generation, uint64_t id) {
    if (generation != generation_ || reads_.empty() || reads_.front().id != id) return;
    ReadRequest& r = reads_.front();
    // The time the delegate takes to answer comes off the extension: timed out at 5 s and extended
    // by 3 s, the read is due at 8 s even if the answer arrives at 6 s.
    r.timedOutAt = rt::Clock::shared().now();
    const double elapsed = std::chrono::duration<double>(r.timedOutAt - r.start).count();
    const size_t done = inBuf_.size();
    const long tag = r.tag;
    // The delegate answers on its queue; the answer comes back here.
    report([weak = weak_from_this(), generation, id, tag, elapsed, done](TcpSocketDelegate& d,
                                                                        const std::shared_ptr<TcpSocket>& s) {
      const double extension = d.socketShouldTimeoutRead(s, tag, elapsed, done);
      auto self = weak.lock();
      if (!self) return;
      IoThread::shared().post([self, generation, id, extension] { self->onReadTimeoutAnswer(generation, id, extension); });
    });
    // No live delegate: the read times out.
    if (!hasDelegate()) onReadTimeoutAnswer(generation, id, 0);
  }

  bool hasDelegate() const {
    std::lock_guard lock(mutex_);
    return !delegate_.expired() && delegateQueue_ != nullptr;
  }

  void onReadTimeoutAnswer(uint64_t generation, uint64_t id, double extension) {
    // The read stays at the front while the delegate decides, so arriving bytes may have completed
    // it meanwhile. The id no longer matches then, and the answer is dropped.
    if (generation != generation_ || reads_.empty() || reads_.front().id != id) return;
    if (extension <= 0) return close(TcpSocket::error(ReadTimeout));
    ReadRequest& r = reads_.front();
    armReadTimer(r, r.timedOutAt + rt::seconds(extension));
  }

  void readFromSocket() {
    // One read at a time, because each fills the same chunk_.
    if (state_ != Connected || socketReading_) return;
    // Not reading lets the system's receive buffer fill up, and TCP then slows the peer. The limit
    // is tested before a read, so the buffer can pass it by up to one chunk of 65536 bytes. While
    // a request waits the limit does not apply; otherwise a read longer than 1048576 bytes could
    // not finish.
    if (inBuf_.size() >= kPrebufferLimit && reads_.empty()) return;
    socketReading_ = true;
    const uint64_t generation = generation_;
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this(), generation](const asio::error_code& ec,
                                                                                          size_t n) {
      // Tested before any member is changed: socketReading_ may by now belong to a read of the
      // next connection.
      if (generation != self->generation_) return;
      self->socketReading_ = false;
      if (ec == asio::error::eof) {
        self->readEOF_ = true;
        return self->pumpReads();
      }
      // Unlike the peer's orderly end, any other error closes at once and drops the bytes still
      // buffered.
      if (ec) return self->close(posixError(ec));
      self->inBuf_.append(self->chunk_.data(), n);
      self->pumpReads();
    });
  }

  void pumpWrites() {
    // async_write may send its data in several steps, so a second one started meanwhile could mix
    // its bytes into the first.
    if (state_ != Connected || socketWriting_ || writes_.empty()) return;
    WriteRequest& w = writes_.front();
    socketWriting_ = true;
    const uint64_t generation = generation_;
    // The time-out counts from when the write reaches the socket, not from writeData(); time spent
    // behind other writes is not included.
    if (w.timeout >= 0) {
      w.timer = rt::Timer::create(rt::seconds(w.timeout), false, rt::globalQueue(), onIo([generation](Impl& self) {
                                    if (generation == self.generation_ && self.socketWriting_)
                                      self.close(TcpSocket::error(WriteTimeout));
                                  }));
    }
    // Asio does not copy the data: it reads from the string in the front element, which must stay
    // in place until the handler pops it. Appending to a deque does not move its elements.
    asio::async_write(socket_, asio::buffer(w.data), [self = shared_from_this(), generation](const asio::error_code& ec,
                                                                                            size_t) {
      if (generation != self->generation_) return;
      self->socketWriting_ = false;
      if (ec) return self->close(posixError(ec));
      WriteRequest& done = self->writes_.front();
      if (done.timer) done.timer->invalidate();
      const long tag = done.tag;
      self->writes_.pop_front();
      self->report([tag](TcpSocketDelegate& d, const std::shared_ptr<TcpSocket>& s) { d.socketDidWrite(s, tag); });
      if (self->writes_.empty() && self->closeAfterWrites_) return self->close(rt::Status::OK());
      self->pumpWrites();
    });
  }

  // Drops the reads without telling the delegate about each; their tags are not reported again.
  void cancelReads() {
    for (auto& r : reads_)
      if (r.timer) r.timer->invalidate();
    reads_.clear();
  }

  // The one way back to Disconnected. A second call for the same connection returns at the first
  // line, which keeps it to one disconnect report.
  void close(rt::Status reason) {
    if (state_ == Disconnected) return;
    state_ = Disconnected;
    // Raised before the operations are cancelled, as their handlers still run afterwards and must
    // find themselves stale.
    ++generation_;
    ++connectTicket_;
    if (connectTimer_) connectTimer_->invalidate();
    connectTimer_.reset();
    cancelReads();
    for (auto& w : writes_)
      if (w.timer) w.timer->invalidate();
    writes_.clear();
    inBuf_.clear();
    closeAfterWrites_ = false;
    readEOF_ = false;
    // The stale handlers return before they clear these flags. Left set, they would keep the next
    // connection from starting a read or a write.
    socketReading_ = false;
    socketWriting_ = false;
    asio::error_code ignored;
    resolver_.cancel();
    socket_.close(ignored);
    report([reason = std::move(reason)](TcpSocketDelegate& d, const std::shared_ptr<TcpSocket>& s) {
      d.socketDidDisconnect(s, reason);
    });
  }

  asio::ip::tcp::socket socket_;
  asio::ip::tcp::resolver resolver_;
  // The I/O thread's own mark of a connection, raised at its start and its end. connectTicket_ is
  // the atomic counterpart that callers read as well.
  uint64_t generation_ = 0;
  uint64_t nextRequestId_ = 1;
  std::shared_ptr<rt::Timer> connectTimer_;
  std::deque<ReadRequest> reads_;
  std::string inBuf_;
  bool socketReading_ = false;
  bool readEOF_ = false;  // the peer has ended its side; inBuf_ still counts
  std::array<char, 64 * 1024> chunk_{};
  std::deque<WriteRequest> writes_;
  bool socketWriting_ = false;
  bool closeAfterWrites_ = false;
};

rt::Status TcpSocket::error(ErrorCode code) {
  const char* message = "";
  switch (code) {
    case BadConfig: message = "Attempting to connect while connected or connecting"; break;
    case BadParam: message = "Missing host or port"; break;
    case ConnectTimeout: message = "Attempt to connect to host timed out"; break;
    case ReadTimeout: message = "Read operation timed out"; break;
    case WriteTimeout: message = "Write operation timed out"; break;
    case ClosedByPeer: message = "Socket closed by remote peer"; break;
  }
  return rt::Status::Error(std::string(kErrorDomain), code, message);
}

TcpSocket::TcpSocket(Key) : impl_(std::make_shared<Impl>()) {}

TcpSocket::~TcpSocket() { impl_->closeFromOwner(); }

std::shared_ptr<TcpSocket> TcpSocket::create(std::weak_ptr<TcpSocketDelegate> delegate,
                                             std::shared_ptr<rt::Queue> delegateQueue) {
  auto socket = std::make_shared<TcpSocket>(Key());
  // Set here because weak_from_this() is still empty inside the constructor.
  socket->impl_->owner_ = socket;
  socket->setDelegate(std::move(delegate), std::move(delegateQueue));
  return socket;
}

void TcpSocket::setDelegate(std::weak_ptr<TcpSocketDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue) {
  std::lock_guard lock(impl_->mutex_);
  impl_->delegate_ = std::move(delegate);
  impl_->delegateQueue_ = delegateQueue ? std::move(delegateQueue) : rt::mainQueue();
}

rt::Status TcpSocket::connect(const std::string& host, uint16_t port, double timeout) {
  return impl_->connect(host, port, timeout);
}

namespace {

// Impl is private to TcpSocket, so this free function cannot name its request types; the member
// functions pass them in. It relies on both having timeout and tag.
template <typename Request>
Request makeRequest(double timeout, long tag) {
  Request request;
  request.timeout = timeout;
  request.tag = tag;
  return request;
}

}  // namespace

void TcpSocket::readData(double timeout, long tag) {
  auto request = makeRequest<Impl::ReadRequest>(timeout, tag);
  request.kind = Impl::ReadRequest::Available;
  impl_->queueRead(std::move(request));
}

void TcpSocket::readDataToLength(size_t length, double timeout, long tag) {
  auto request = makeRequest<Impl::ReadRequest>(timeout, tag);
  request.kind = Impl::ReadRequest::Length;
  request.length = length;
  impl_->queueRead(std::move(request));
}

void TcpSocket::readDataToData(std::string separator, double timeout, long tag) {
  auto request = makeRequest<Impl::ReadRequest>(timeout, tag);
  request.kind = Impl::ReadRequest::Separator;
  request.separator = std::move(separator);
  impl_->queueRead(std::move(request));
}

void TcpSocket::writeData(std::string data, double timeout, long tag) {
  auto request = makeRequest<Impl::WriteRequest>(timeout, tag);
  request.data = std::move(data);
  impl_->queueWrite(std::move(request));
}

// Blocks the caller until the I/O thread has closed the connection, while disconnectAfterWriting()
// returns at once.
void TcpSocket::disconnect() { impl_->closeNow(rt::Status::OK()); }

void TcpSocket::disconnectAfterWriting() { impl_->closeAfterWriting(); }

void TcpSocket::closeWithError(rt::Status reason) { impl_->closeNow(std::move(reason)); }

// A snapshot: the I/O thread may change the state right after it is read.
bool TcpSocket::isConnected() const { return impl_->state_ == Connected; }

bool TcpSocket::isDisconnected() const { return impl_->state_ == Disconnected; }

std::string TcpSocket::connectedHost() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->connectedHost_;
}

uint16_t TcpSocket::connectedPort() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->connectedPort_;
}

uint16_t TcpSocket::localPort() const {
  std::lock_guard lock(impl_->mutex_);
  return impl_->localPort_;
}

}  // namespace net
