/*
 * Drives TcpSocket against a loopback server in the same process and checks which delegate calls
 * it makes, in what order and with what content. The delegate turns each call into a short string,
 * so a test can compare a whole connection with one list. Delegate calls and server handlers can
 * run outside the test's thread, so both sides record under a mutex and signal a condition
 * variable that the tests wait on. The time-out tests switch the shared clock to manual and move
 * it only once the socket is known to have reached the right state.
 */
#include "platform/net/tcp/TcpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tools/backend/im/LoopbackConnection.h"
#include "tools/backend/im/LoopbackServer.h"
#include "tools/backend/im/UnansweredPort.h"

namespace {

using namespace std::chrono_literals;

// Records the socket's events, as "connect", "read:<tag>:<bytes>",
// "write:<tag>", "timeout?:<tag>" and "end:<domain>:<code>" ("end:ok" for none).
class Recorder : public net::TcpSocketDelegate {
 public:
  void socketDidConnect(const std::shared_ptr<net::TcpSocket>&, const std::string&, uint16_t) override {
    add("connect");
  }
  void socketDidRead(const std::shared_ptr<net::TcpSocket>&, const std::string& data, long tag) override {
    add("read:" + std::to_string(tag) + ":" + data);
  }
  void socketDidWrite(const std::shared_ptr<net::TcpSocket>&, long tag) override { add("write:" + std::to_string(tag)); }
  // Records the question, then hands out the prepared extensions in order, one per question. With
  // none left it answers 0, which lets the read time out. The event is added before the lock is
  // taken because add() locks the same mutex, which is not recursive.
  double socketShouldTimeoutRead(const std::shared_ptr<net::TcpSocket>&, long tag, double, size_t) override {
    add("timeout?:" + std::to_string(tag));
    std::lock_guard lock(mutex_);
    if (extensions_.empty()) return 0;
    const double extension = extensions_.front();
    extensions_.erase(extensions_.begin());
    return extension;
  }
  // An error with domain POSIX and code 5, for example, is recorded as "end:POSIX:5".
  void socketDidDisconnect(const std::shared_ptr<net::TcpSocket>&, const rt::Status& error) override {
    add(error.ok() ? "end:ok" : "end:" + error.domain() + ":" + std::to_string(error.code()));
  }

  // Call this before the clock reaches the time-out, or the question is answered with 0.
  void answerTimeoutsWith(std::vector<double> extensions) {
    std::lock_guard lock(mutex_);
    extensions_ = std::move(extensions);
  }
  // Searches everything recorded so far, so an event that came before the call is found at once.
  // For the same reason it cannot tell a second "connect" from the first; use waitForCount() for
  // that. The wait runs in real time and is not affected by a manual rt::Clock.
  bool waitFor(const std::string& event, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
  }
  bool waitForCount(size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  // Takes the mutex itself, so a caller must not hold it. All waiters are woken, and each checks
  // its own condition again.
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<double> extensions_;
};

class TcpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.setDataHandler([this](const backend::LoopbackServer::Connection& c) {
      // Takes the bytes out of the connection's buffer, so the next call sees only what has
      // arrived since and nothing is counted or echoed twice.
      std::string bytes = std::exchange(c->inbound, std::string());
      {
        // The lock covers only the record; it is released before anything is written back.
        std::lock_guard lock(receivedMutex_);
        received_ += bytes;
        receivedChanged_.notify_all();
      }
      // Wins over echo_, which stays true by default. The close waits for the reply to be written.
      if (replyAndClose_) {
        c->write("reply");
        c->closeAfterWriting();
      } else if (echo_) {
        // The bytes may be moved away here because received_ already has its copy.
        c->write(std::move(bytes));
      }
    });
    server_.setCloseHandler([this](const backend::LoopbackServer::Connection&) {
      std::lock_guard lock(receivedMutex_);
      ++closed_;
      receivedChanged_.notify_all();
    });
    // Port 0 lets the system pick a free port; the tests read it back with server_.port().
    ASSERT_TRUE(server_.listen("127.0.0.1", 0).ok());
    socket_ = net::TcpSocket::create(recorder_, queue_);
  }

  // The bytes the server has received, once there are `size` of them (or after a bounded wait).
  std::string received(size_t size) {
    std::unique_lock lock(receivedMutex_);
    receivedChanged_.wait_for(lock, 5s, [&] { return received_.size() >= size; });
    // After a time-out this is whatever did arrive, so the caller's comparison fails and shows it.
    return received_;
  }

  bool waitForServerClose() {
    std::unique_lock lock(receivedMutex_);
    // The count is never reset, so this waits for the first close of a test and returns at once
    // after that.
    return receivedChanged_.wait_for(lock, 5s, [&] { return closed_ > 0; });
  }

  backend::LoopbackServer server_{"test.echo"};
  // The server's handler reads this and replyAndClose_ without a lock, so set them before
  // connecting.
  bool echo_ = true;
  bool replyAndClose_ = false;
  int closed_ = 0;  // guarded by receivedMutex_
  std::mutex receivedMutex_;
  std::condition_variable receivedChanged_;
  std::string received_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<rt::Queue> queue_ = rt::SerialQueue::create("test.delegate");
  std::shared_ptr<net::TcpSocket> socket_;
};

TEST_F(TcpSocketTest, ReadsToSeparatorLengthAndWhateverArrivedInOrder) {
  // The reads are queued before there is a connection and are served in the order asked. Of the 13
  // echoed bytes the first read takes 7, up to and including the separator, the second takes
  // exactly 3, and the third gets the 3 that are left.
  socket_->readDataToData("\r\n", 5, 1);
  socket_->readDataToLength(3, 5, 2);
  socket_->readData(5, 3);
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  socket_->writeData("hello\r\nabcdef", 5, 9);
  ASSERT_TRUE(recorder_->waitFor("read:3:def"));
  EXPECT_EQ(recorder_->events(),
            (std::vector<std::string>{"connect", "write:9", "read:1:hello\r\n", "read:2:abc", "read:3:def"}));
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_EQ(socket_->connectedPort(), server_.port());
}

TEST_F(TcpSocketTest, ConnectThatCannotStartIsAnErrorAtOnce) {
  struct Case {
    std::string host;
    uint16_t port;
    long code;
  };
  // An empty host and port 0 are turned down by the return value, and the socket can still connect
  // afterwards.
  for (const Case& c : {Case{"", 1, net::TcpSocket::BadParam}, Case{"127.0.0.1", 0, net::TcpSocket::BadParam}}) {
    const rt::Status status = socket_->connect(c.host, c.port, 5);
    EXPECT_EQ(status.domain(), net::TcpSocket::kErrorDomain) << c.host << ":" << c.port;
    EXPECT_EQ(status.code(), c.code);
  }
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  // A second connect on a socket already in use is refused, and the first one still goes through.
  EXPECT_EQ(socket_->connect("127.0.0.1", server_.port(), 5).code(), net::TcpSocket::BadConfig);
  EXPECT_TRUE(recorder_->waitFor("connect"));
}

TEST_F(TcpSocketTest, RefusedConnectIsReportedWithoutWaitingForTheTimeOut) {
  // The clock is never advanced here, so the 30 second time-out cannot fire; the end has to come
  // from the system's refusal.
  rt::Clock::shared().setManual(true);
  server_.setRefuseConnections(true);
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 30).ok());
  ASSERT_TRUE(recorder_->waitFor("end:POSIX:" + std::to_string(ECONNREFUSED)));
  EXPECT_TRUE(socket_->isDisconnected());

  // While refusing, the stand-in keeps its port: another program's server
  // cannot take it and answer in its place. Switched back, it listens there.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(other, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server_.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The bind must fail because the port is still held. errno is checked straight after it, before
  // another call can change it.
  EXPECT_NE(::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(errno, EADDRINUSE);
  ::close(other);
  server_.setRefuseConnections(false);
  // The refused attempt recorded no "connect", so the one awaited below can only come from this
  // new socket.
  auto again = net::TcpSocket::create(recorder_, rt::SerialQueue::create("test.tcp.again"));
  ASSERT_TRUE(again->connect("127.0.0.1", server_.port(), 30).ok());
  EXPECT_TRUE(recorder_->waitFor("connect"));
}

TEST_F(TcpSocketTest, ConnectTimesOutOnTheClock) {
  rt::Clock::shared().setManual(true);
  backend::UnansweredPort silent;
  ASSERT_TRUE(silent.open().ok());
  ASSERT_TRUE(socket_->connect("127.0.0.1", silent.port(), 10).ok());
  // 9.9 seconds is just short of the limit of 10, and the next step of 0.2 brings the total to
  // 10.1.
  rt::Clock::shared().advance(rt::seconds(9.9));
  // Waits a little in real time, so that a time-out reported too early would be noticed.
  EXPECT_FALSE(recorder_->waitForCount(1, 50ms));
  rt::Clock::shared().advance(rt::seconds(0.2));
  ASSERT_TRUE(recorder_->waitFor("end:TcpSocketErrorDomain:3"));
  // The time-out is the only event: no "connect" came before it.
  EXPECT_EQ(recorder_->events().size(), 1u);
}

TEST_F(TcpSocketTest, ReadTimeOutAsksTheDelegateAndEndsWhenNotExtended) {
  rt::Clock::shared().setManual(true);
  // One extension only: the first question gets 5 seconds, the second gets 0.
  recorder_->answerTimeoutsWith({5});
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), -1).ok());
  ASSERT_TRUE(recorder_->waitFor("connect"));
  socket_->readData(10, 7);
  socket_->writeData("x", -1, 1);  // makes sure the read has started before the clock moves
  ASSERT_TRUE(recorder_->waitFor("read:7:x"));
  socket_->readData(10, 8);
  // An empty write gives the server nothing to echo, so read 8 stays unanswered. It was asked
  // after that read, so its completion shows that the socket has got as far as the read and its 10
  // seconds are running.
  socket_->writeData("", -1, 2);
  ASSERT_TRUE(recorder_->waitFor("write:2"));
  rt::Clock::shared().advance(rt::seconds(10));
  ASSERT_TRUE(recorder_->waitFor("timeout?:8"));
  // Extended by 5 seconds: nothing happens before they have passed.
  rt::Clock::shared().advance(rt::seconds(4));
  EXPECT_FALSE(recorder_->waitFor("end:TcpSocketErrorDomain:4", 50ms));
  // 4 + 1 seconds use up the extension exactly. The delegate is asked again, answers 0, and the
  // connection ends with code 4.
  rt::Clock::shared().advance(rt::seconds(1));
  ASSERT_TRUE(recorder_->waitFor("end:TcpSocketErrorDomain:4"));
}

TEST_F(TcpSocketTest, EndsAreReportedOnceWithTheirCause) {
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  socket_->readData(5, 1);
  socket_->writeData("x", 5, 2);
  ASSERT_TRUE(recorder_->waitFor("read:1:x"));  // the server has taken the connection
  server_.closeAll();
  // Code 7 is what the socket reports when the other side closes the connection.
  ASSERT_TRUE(recorder_->waitFor("end:TcpSocketErrorDomain:7"));

  // The same socket connects again; a local disconnect carries no error and
  // is queued for the delegate before disconnect() returns.
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  // Four events belong to the first connection, so the fifth is the new "connect". Waiting for the
  // text "connect" would match the old one and return too early.
  ASSERT_TRUE(recorder_->waitForCount(5));
  socket_->disconnect();
  // The second call finds nothing to end and must not add another "end:ok".
  socket_->disconnect();
  ASSERT_TRUE(recorder_->waitFor("end:ok"));
  EXPECT_EQ(recorder_->events(), (std::vector<std::string>{"connect", "write:2", "read:1:x", "end:TcpSocketErrorDomain:7",
                                                           "connect", "end:ok"}));
}

TEST_F(TcpSocketTest, BytesThatArrivedBeforeThePeersEndAreStillRead) {
  replyAndClose_ = true;
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  socket_->writeData("go", 5, 1);
  // The server has sent its reply and closed before the test asks for any read.
  ASSERT_TRUE(waitForServerClose());
  ASSERT_TRUE(recorder_->waitFor("write:1"));
  // "reply" is split between the two reads: 3 bytes give "rep", and the open read takes the
  // remaining "ly". Only then is the end reported.
  socket_->readDataToLength(3, 5, 2);
  socket_->readData(5, 3);
  ASSERT_TRUE(recorder_->waitFor("end:TcpSocketErrorDomain:7"));
  EXPECT_EQ(recorder_->events(),
            (std::vector<std::string>{"connect", "write:1", "read:2:rep", "read:3:ly", "end:TcpSocketErrorDomain:7"}));
}

TEST_F(TcpSocketTest, DisconnectAfterWritingDeliversEveryQueuedWriteFirst) {
  // No read is asked in this test, so the server is kept from sending 200 KB back.
  echo_ = false;
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  // 204800 bytes, likely more than one send takes, so the disconnect has to wait for a write that
  // is only partly done.
  const std::string big(200 * 1024, 'k');
  socket_->writeData(big, 5, 1);
  socket_->writeData("tail", 5, 2);
  socket_->disconnectAfterWriting();
  ASSERT_TRUE(recorder_->waitFor("end:ok"));
  EXPECT_EQ(recorder_->events(), (std::vector<std::string>{"connect", "write:1", "write:2", "end:ok"}));
  // A write event tells only that the socket has passed the bytes on, so the server's side is
  // checked too, for all 204804 bytes.
  EXPECT_EQ(received(big.size() + 4), big + "tail");
}

// A write asked after its connection ended belongs to no connection: the
// next connection of the same socket starts with its own bytes only (a peer
// would take a stale request there for the first of the new connection).
TEST_F(TcpSocketTest, AWriteAskedAfterTheEndIsNeverSentOnTheNextConnection) {
  echo_ = false;
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  socket_->writeData("first", 5, 1);
  // Makes sure the first write has reached the server before the connection is closed under it.
  ASSERT_EQ(received(5), "first");
  server_.closeAll();
  ASSERT_TRUE(recorder_->waitFor("end:TcpSocketErrorDomain:7"));
  // The end has been reported and no new connect asked, so this write has no connection to go to.
  socket_->writeData("stale", 5, 2);
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 5).ok());
  ASSERT_TRUE(recorder_->waitFor("connect"));
  socket_->writeData("second", 5, 3);
  ASSERT_TRUE(recorder_->waitFor("write:3"));
  // 5 + 6 bytes. Had the stale write been sent, its text would stand between the two.
  EXPECT_EQ(received(11), "firstsecond");
  const auto events = recorder_->events();
  // The dropped write gets no completion call either.
  EXPECT_EQ(std::count(events.begin(), events.end(), "write:2"), 0);
}

}  // namespace
