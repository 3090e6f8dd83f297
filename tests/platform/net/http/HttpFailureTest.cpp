/*
 * Checks how requests end when something goes wrong: faults injected into a local test server, a
 * refused connection, time running out, cancelling and a reset. Most tests hold a request open on
 * the server, cause the failure, then let the held reply go and make a second request, whose round
 * trip gives a late callback the chance to show itself. Timing tests switch the shared clock to
 * manual before starting, so that limits of seconds or minutes pass at once. A RecordingDelegate
 * counts the ends, and one end is the rule unless delegates were cleared.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/platform/net/http/HttpTestSupport.h"

namespace net_test {
namespace {

using backend::HttpFault;
using backend::HttpFaults;

class HttpFailureTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    // Registered for each method, with a reply in the usual envelope, so that a fault is the only
    // thing that can spoil it.
    server->api().route("*", "/echo", [](const backend::HttpCall&) {
      return backend::HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", {{"ok", true}}}});
    });
  }

  // The request is returned unstarted; timeouts and blocks can still be set.
  std::shared_ptr<net::HttpRequest> echo(const std::shared_ptr<RecordingDelegate>& delegate) {
    auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
    request->setDelegate(delegate);
    return request;
  }
  // A request that must succeed; while it runs, a late call for an earlier
  // request that was dropped would show up on the main queue.
  void expectServerAnswers() {
    auto request = net::HttpRequest::requestWithURL(apiURL("/echo"));
    runToEnd(request);
    EXPECT_EQ(request->responseStatusCode(), 200) << request->error().toString();
  }
  // Starts a request that the stand-in holds until its faults are cleared.
  std::shared_ptr<net::HttpRequest> startHeld(const std::shared_ptr<RecordingDelegate>& delegate, double timeOut) {
    // Applies to one request only, so a later call to the same path is answered normally.
    server->faults().inject(HttpFault::Delay, "/echo", 1);
    auto request = echo(delegate);
    request->setTimeOutSeconds(timeOut);
    request->startAsynchronous();
    // Waits for exactly one logged request, so this helper works only as the first traffic of a
    // test. Once it returns, the request is known to be held by the server and not still on its
    // way.
    EXPECT_TRUE(pumpUntil([&] { return server->log().size() == 1; })) << "the stand-in never got the request";
    return request;
  }
};

TEST_F(HttpFailureTest, EachInjectedFaultEndsTheRequestOnceWithItsKind) {
  struct Case {
    std::string name;
    HttpFault fault;
    int times;
    int status;  // 0: the request fails
    net::HttpErrorKind kind;
  };
  // Three of the faults still deliver a complete HTTP reply, so the request itself reports no
  // error and the caller must judge the status or the body. Only the reset connection fails the
  // request, which leaves the status at 0.
  const Case cases[] = {
      {"status 500", HttpFault::Status500, 1, 500, net::HttpErrorKind::None},
      {"malformed JSON", HttpFault::MalformedJson, 1, 200, net::HttpErrorKind::None},
      {"missing envelope", HttpFault::MissingEnvelope, 1, 200, net::HttpErrorKind::None},
      {"reset connection", HttpFault::ResetConnection, 1, 0, net::HttpErrorKind::ConnectionFailure},
  };
  for (const auto& c : cases) {
    server->faults().inject(c.fault, "/echo", c.times);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto request = echo(delegate);
    runToEnd(request);
    // Clears the fault before the plain request further down, which has to succeed.
    server->faults().clear();

    EXPECT_EQ(delegate->ends(), 1) << c.name;
    EXPECT_EQ(request->errorKind(), c.kind) << c.name << ": " << request->error().toString();
    EXPECT_EQ(request->responseStatusCode(), c.status) << c.name;
    if (c.fault == HttpFault::MalformedJson) {
      EXPECT_FALSE(rt::parseJson(request->responseString())) << c.name;
    }
    if (c.fault == HttpFault::MissingEnvelope) {
      auto reply = rt::parseJson(request->responseString());
      ASSERT_TRUE(reply) << c.name;
      EXPECT_FALSE(reply->contains("ret") || reply->contains("errcode")) << c.name;
    }
    expectServerAnswers();
    // Counted again after another round trip, when a second report for the first request would
    // have arrived.
    EXPECT_EQ(delegate->ends(), 1) << c.name;
  }
}

TEST_F(HttpFailureTest, RefusedConnectionFailsAsConnectionFailure) {
  // The address is taken while the server is running; after the stop nothing listens there.
  const std::string url = apiURL("/echo");
  server->stop();
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = net::HttpRequest::requestWithURL(url);
  request->setDelegate(delegate);
  runToEnd(request);
  // Comparing the whole list checks both the kind and that there was a single failure.
  EXPECT_EQ(delegate->failedKinds, std::vector<net::HttpErrorKind>{net::HttpErrorKind::ConnectionFailure});
  EXPECT_EQ(request->responseStatusCode(), 0);
}

TEST_F(HttpFailureTest, TimeOutRunsOnTheManualClock) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = startHeld(delegate, 5);

  // 4.9 s is just inside the limit of 5, and the drain lets a failure queued too early show up.
  // The next step brings the time to 5.1 s.
  clock.advance(rt::seconds(4.9));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(request->isFinished());
  clock.advance(rt::seconds(0.2));
  waitForEnd(request);
  EXPECT_EQ(delegate->failedKinds, std::vector<net::HttpErrorKind>{net::HttpErrorKind::TimedOut});
  EXPECT_EQ(request->error().code(), 2);

  server->faults().clear();  // the held reply comes now and must be dropped
  expectServerAnswers();
  EXPECT_EQ(delegate->ends(), 1);
}

// A server on loopback that answers one request with a body of 15 bytes: the
// first 5 at once, 5 more at each release().
class TricklingServer {
 public:
  TricklingServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one and getsockname reads it back for
    // url().
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
      return;
    }
    port_ = ntohs(address.sin_port);
    // Started only once the socket listens, so a client can connect even before the thread reaches
    // accept.
    thread_ = std::thread([this] { serve(); });
  }
  ~TricklingServer() {
    // Two releases, one for each wait in serve(), so that a test which let go of fewer chunks does
    // not leave the thread waiting when it is joined.
    release();
    release();
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
  void release() {
    std::lock_guard lock(mutex_);
    // A count and not a flag: a release made before the thread waits is not lost.
    ++released_;
    changed_.notify_all();
  }

 private:
  void serve() {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char request[4096];
    (void)::recv(connection, request, sizeof request, 0);
    // Announces 15 bytes but carries only the first 5, so the client regards the reply as
    // unfinished until both later chunks are in.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\n12345";
    (void)::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    // The client may have timed out and closed by now. MSG_NOSIGNAL makes the send below return an
    // error where SIGPIPE would end the test process.
    for (int chunk = 1; chunk <= 2; ++chunk) {
      std::unique_lock lock(mutex_);
      // The first chunk needs one release in total, the second needs two.
      changed_.wait(lock, [&] { return released_ >= chunk; });
      // Unlocked before sending, so that release() never has to wait for the network.
      lock.unlock();
      (void)::send(connection, "67890", 5, MSG_NOSIGNAL);
    }
    ::close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int released_ = 0;
  std::thread thread_;
};

TEST_F(HttpFailureTest, TimeOutCountsFromTheLastByteThatMoved) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  TricklingServer slow;
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = net::HttpRequest::requestWithURL(slow.url());
  request->setDelegate(delegate);
  request->setTimeOutSeconds(5);
  std::int64_t received = 0;
  request->setDownloadProgressBlock([&](net::HttpRequest&, std::int64_t done, std::int64_t) { received = done; });
  request->startAsynchronous();
  // The bytes must have been counted before the clock moves, or they would be timed from the later
  // moment.
  ASSERT_TRUE(pumpUntil([&] { return received == 5; }));

  clock.advance(rt::seconds(4));
  // Lets 5 more bytes through at 4 s, which starts the 5 seconds anew. The limit now falls at 9 s.
  slow.release();
  ASSERT_TRUE(pumpUntil([&] { return received == 10; }));
  // 8.5 s since the start, 4.5 s since the last byte.
  clock.advance(rt::seconds(4.5));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(request->isFinished());
  // 9.1 s since the start and 5.1 s since the last byte. A limit counted from the start would have
  // ended the request before the check at 8.5 s.
  clock.advance(rt::seconds(0.6));
  waitForEnd(request);
  EXPECT_EQ(delegate->failedKinds, std::vector<net::HttpErrorKind>{net::HttpErrorKind::TimedOut});
}

TEST_F(HttpFailureTest, DefaultTimeOutIsThirtySeconds) {
  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = startHeld(delegate, net::HttpRequest::kDefaultTimeOutSeconds);
  EXPECT_EQ(net::HttpRequest::requestWithURL("http://x/")->timeOutSeconds(), 30);
  // Half a second short of the limit; the step of 1 s below takes it to 30.5 s.
  clock.advance(rt::seconds(29.5));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(request->isFinished());
  clock.advance(rt::seconds(1));
  waitForEnd(request);
  EXPECT_EQ(request->errorKind(), net::HttpErrorKind::TimedOut);
  server->faults().clear();
}

// The deadline bounds the whole request, however steadily its reply
// trickles in: a byte every 100 ms keeps any inactivity watch quiet.
TEST_F(HttpFailureTest, TheDeadlineEndsARequestWhoseReplyTrickles) {
  EXPECT_EQ(net::HttpRequest::requestWithURL("http://x/")->deadlineSeconds(), 300);
  auto download = net::HttpRequest::requestWithURL("http://x/");
  // Setting a destination file raises the default deadline from 300 to 1800 seconds. These
  // requests are never started, so their address does not matter.
  download->setDownloadDestinationPath("/tmp/x");
  EXPECT_EQ(download->deadlineSeconds(), 1800);

  auto& clock = rt::Clock::shared();
  clock.setManual(true);
  server->faults().inject(HttpFault::Trickle, "/echo", 1, std::chrono::milliseconds(100));
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = echo(delegate);
  // Zero turns the inactivity limit off, which leaves the deadline as the only thing that can end
  // the request.
  request->setTimeOutSeconds(0);
  request->setDeadlineSeconds(8);
  request->startAsynchronous();
  // Makes sure that the trickling has begun before time is moved.
  ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() == 1; }));
  clock.advance(rt::seconds(7.9));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(request->isFinished());
  // From 7.9 to 8.1 s, past the deadline of 8.
  clock.advance(rt::seconds(0.2));
  waitForEnd(request);
  // A passed deadline is reported with the same kind as a passed inactivity limit.
  EXPECT_EQ(delegate->failedKinds, std::vector<net::HttpErrorKind>{net::HttpErrorKind::TimedOut});
  expectServerAnswers();
  EXPECT_EQ(delegate->ends(), 1);
}

TEST_F(HttpFailureTest, CancelIsReportedOnceAsAFailure) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = startHeld(delegate, 30);
  int failedBlocks = 0;
  request->setFailedBlock([&](net::HttpRequest& r) {
    ++failedBlocks;
    // The request already counts as cancelled when its block runs.
    EXPECT_TRUE(r.isCancelled());
  });
  request->setCompletionBlock([](net::HttpRequest&) { ADD_FAILURE() << "a cancelled request finished"; });
  request->cancel();
  // The second call must change nothing: one failure, one call of the block.
  request->cancel();
  waitForEnd(request);
  EXPECT_EQ(delegate->failedKinds, std::vector<net::HttpErrorKind>{net::HttpErrorKind::Cancelled});
  EXPECT_EQ(request->error().code(), 4);
  EXPECT_EQ(failedBlocks, 1);

  // Frees the held reply, which now belongs to a request that has ended and must not be reported.
  server->faults().clear();
  expectServerAnswers();
  EXPECT_EQ(delegate->ends(), 1);
  EXPECT_EQ(failedBlocks, 1);
}

TEST_F(HttpFailureTest, ClearDelegatesAndCancelTellsNobody) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = startHeld(delegate, 30);
  request->setFailedBlock([](net::HttpRequest&) { ADD_FAILURE() << "failed block called"; });
  // Delivers the "started" event while the delegate is still set; the check at the end expects it
  // to be the only one.
  rt::RunLoop::main().drain();
  request->clearDelegatesAndCancel();
  waitForEnd(request);
  server->faults().clear();
  expectServerAnswers();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"started"});
  // Nobody was told, but the request itself still knows that it was cancelled.
  EXPECT_TRUE(request->isCancelled());
}

// A reset (between tests, at the process's end) drops the transfers under
// way without a report; a helper and its request that hold each other through
// the request's blocks are let go then, not left for the leak checker.
TEST_F(HttpFailureTest, AResetLetsGoOfARequestAndTheHelperItsBlocksHold) {
  struct Helper {
    std::shared_ptr<net::HttpRequest> running;
  };
  auto delegate = std::make_shared<RecordingDelegate>();
  // Weak pointers watch the two objects without keeping them alive.
  std::weak_ptr<Helper> helperGone;
  std::weak_ptr<net::HttpRequest> requestGone;
  {
    auto helper = std::make_shared<Helper>();
    helper->running = startHeld(delegate, 30);
    // Closes the circle: the helper owns the request, and the request's block owns the helper.
    // Leaving the scope below drops only the local pointer.
    helper->running->setFailedBlock([helper](net::HttpRequest&) { ADD_FAILURE() << "failed block called"; });
    helper->running->setCompletionBlock([helper](net::HttpRequest&) { ADD_FAILURE() << "completion block called"; });
    helperGone = helper;
    requestGone = helper->running;
  }
  // Lets pending work finish first, so that the check below proves the pair is held by more than a
  // queued call.
  rt::RunLoop::main().drain();
  ASSERT_FALSE(helperGone.expired()) << "held by the request under way";
  rt::Singletons::resetAll();
  // Letting go may take a few turns of the main loop, so this waits for both to vanish and does
  // not check just once.
  EXPECT_TRUE(pumpUntil([&] { return helperGone.expired() && requestGone.expired(); }));
  server->faults().clear();
}

TEST_F(HttpFailureTest, AHeldRequestDoesNotDelayTheStandInsStop) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto request = startHeld(delegate, 30);
  server->stop();  // releases the held request; the test's own bound catches a hang
  waitForEnd(request);
  // Only the single end is fixed here, not its kind.
  EXPECT_EQ(delegate->ends(), 1);
}

}  // namespace
}  // namespace net_test
