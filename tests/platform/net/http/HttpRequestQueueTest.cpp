/*
 * Drives a request queue against a test back end and checks the delegate's calls and their order,
 * the state of the requests, and what reached the server's log. The fixture makes a fresh queue
 * with a recorder as its delegate; a test adds requests, calls go() and pumps the main run loop
 * until the queue's end is recorded. Faults injected on /held keep requests in flight or break
 * them, so that limits, cancelling and reset can be checked at a known point.
 */
#include "platform/net/http/HttpRequestQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/platform/net/http/HttpTestSupport.h"

namespace net_test {
namespace {

using backend::HttpFault;
using backend::HttpFaults;

// Records the queue's calls in order, and how many requests ran at once.
class QueueRecorder : public net::HttpRequestQueueDelegate {
 public:
  void requestStarted(net::HttpRequestQueue&, net::HttpRequest& r) override {
    events.push_back("started " + std::to_string(r.tag()));
    running.insert(&r);
    mostRunning = std::max(mostRunning, running.size());
  }
  void requestFinished(net::HttpRequestQueue&, net::HttpRequest& r) override {
    events.push_back("finished " + std::to_string(r.tag()));
    running.erase(&r);
  }
  void requestFailed(net::HttpRequestQueue&, net::HttpRequest& r) override {
    // The kind goes in as its number, so the strings expected below also fix the enum's values: 1
    // for ConnectionFailure, 2 for TimedOut, 4 for Cancelled.
    events.push_back("failed " + std::to_string(r.tag()) + " kind " + std::to_string(static_cast<long>(r.errorKind())));
    // Erasing does nothing for a request that failed while still waiting, since it was never
    // inserted.
    running.erase(&r);
  }
  void queueFinished(net::HttpRequestQueue&) override { events.push_back("queue finished"); }

  // Matches from the start of an event, so "finished" does not count "queue finished". Tags match
  // by prefix too: "started 2" would also count "started 20".
  int count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const std::string& e) { return e.starts_with(prefix); }));
  }

  std::vector<std::string> events;
  std::set<const net::HttpRequest*> running;
  std::size_t mostRunning = 0;
};

class HttpRequestQueueTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    for (const char* path : {"/fast", "/held"}) {
      server->api().route("*", path, [](const backend::HttpCall&) { return backend::HttpReply::json({{"ok", 1}}); });
    }
    queue = net::HttpRequestQueue::create();
    recorder = std::make_shared<QueueRecorder>();
    queue->setDelegate(recorder);
  }

  // Tag and time-out are set before the request is added, because a queue that is already going
  // may start it, and the recorder names requests by tag.
  std::shared_ptr<net::HttpRequest> add(const std::string& path, int tag, double timeOut = 30) {
    auto request = net::HttpRequest::requestWithURL(apiURL(path));
    request->setTag(tag);
    request->setTimeOutSeconds(timeOut);
    queue->addOperation(request);
    return request;
  }
  bool runUntilQueueFinished() {
    return pumpUntil([&] { return recorder->count("queue finished") > 0; });
  }

  std::shared_ptr<net::HttpRequestQueue> queue;
  std::shared_ptr<QueueRecorder> recorder;
};

TEST_F(HttpRequestQueueTest, NewQueueWaitsForGoThenRunsEverything) {
  EXPECT_EQ(queue->maxConcurrentOperationCount(), 4);
  EXPECT_TRUE(queue->shouldCancelAllRequestsOnFailure());
  auto first = add("/fast", 1);
  auto second = add("/fast", 2);
  EXPECT_TRUE(queue->isSuspended());
  EXPECT_FALSE(first->isExecuting());
  EXPECT_EQ(queue->requestsCount(), 2);

  queue->go();
  // No pumping lies between go() and this check: the request counts as executing as soon as go()
  // returns.
  EXPECT_TRUE(first->isExecuting());
  ASSERT_TRUE(runUntilQueueFinished());
  EXPECT_EQ(recorder->count("finished"), 2);
  EXPECT_EQ(recorder->events.back(), "queue finished");
  EXPECT_EQ(queue->requestsCount(), 0);
  EXPECT_EQ(server->log().size(), 2u);
}

TEST_F(HttpRequestQueueTest, NoMoreThanTheLimitRunAtOnce) {
  // With replies held back until clear(), no slot frees up, so the counts below stay put while
  // they are read.
  server->faults().inject(HttpFault::Delay, "/held", HttpFaults::kUntilCleared);
  queue->setMaxConcurrentOperationCount(2);
  queue->go();
  std::vector<std::shared_ptr<net::HttpRequest>> requests;
  for (int i = 1; i <= 5; ++i) requests.push_back(add("/held", i));

  ASSERT_TRUE(pumpUntil([&] { return server->log().size() == 2; }));
  const auto executing = std::count_if(requests.begin(), requests.end(), [](auto& r) { return r->isExecuting(); });
  EXPECT_EQ(executing, 2);
  // The count takes in running and waiting requests alike: 2 executing plus 3 waiting.
  EXPECT_EQ(queue->requestsCount(), 5);

  server->faults().clear();
  ASSERT_TRUE(runUntilQueueFinished());
  EXPECT_EQ(recorder->count("finished"), 5);
  EXPECT_EQ(recorder->mostRunning, 2u);
  EXPECT_EQ(server->log().size(), 5u);
  EXPECT_EQ(recorder->count("queue finished"), 1);
}

TEST_F(HttpRequestQueueTest, TimeOutOfOneRequestCancelsTheRest) {
  // Time-outs follow the manual clock, so the 5-second one is reached without waiting; pumpUntil()
  // stays bounded in real time.
  rt::Clock::shared().setManual(true);
  server->faults().inject(HttpFault::Delay, "/held", HttpFaults::kUntilCleared);
  queue->setMaxConcurrentOperationCount(2);
  queue->go();
  auto timingOut = add("/held", 1, 5);
  auto running = add("/held", 2, 60);
  auto waiting = add("/held", 3, 60);
  int ownFailures = 0;
  for (auto& r : {timingOut, running, waiting}) r->setFailedBlock([&](net::HttpRequest&) { ++ownFailures; });
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() == 2; }));

  // Six seconds pass the first request's limit of 5 but not the 60 of the others, so their
  // failures come from the cancelling.
  rt::Clock::shared().advance(rt::seconds(6));
  ASSERT_TRUE(runUntilQueueFinished());
  server->faults().clear();

  EXPECT_EQ(timingOut->errorKind(), net::HttpErrorKind::TimedOut);
  EXPECT_EQ(running->errorKind(), net::HttpErrorKind::Cancelled);
  EXPECT_EQ(waiting->errorKind(), net::HttpErrorKind::Cancelled);
  EXPECT_EQ(ownFailures, 3);
  EXPECT_EQ(recorder->count("failed 1 kind 2"), 1);
  EXPECT_EQ(recorder->count("failed 2 kind 4"), 1);
  EXPECT_EQ(recorder->count("failed 3 kind 4"), 1);
  EXPECT_EQ(recorder->count("finished"), 0);
  EXPECT_EQ(recorder->events.back(), "queue finished");
  EXPECT_EQ(recorder->count("queue finished"), 1);
  EXPECT_EQ(server->log().size(), 2u) << "the waiting request was started";
}

TEST_F(HttpRequestQueueTest, WithoutCancelOnFailureTheOthersGoOn) {
  server->faults().inject(HttpFault::ResetConnection, "/held", HttpFaults::kUntilCleared);
  queue->setShouldCancelAllRequestsOnFailure(false);
  // One slot makes the order fixed: request 2 can start only after 1 has ended, which lets the
  // whole event list be compared.
  queue->setMaxConcurrentOperationCount(1);
  auto failing = add("/held", 1);
  auto next = add("/fast", 2);
  queue->go();
  ASSERT_TRUE(runUntilQueueFinished());
  EXPECT_EQ(failing->errorKind(), net::HttpErrorKind::ConnectionFailure);
  EXPECT_TRUE(next->error().ok());
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"started 1", "failed 1 kind 1", "started 2", "finished 2",
                                                        "queue finished"}));
}

// The process's count of requests in flight takes a request from its start
// until its end is delivered; one that never started is not counted.
TEST_F(HttpRequestQueueTest, CancelAllOperationsReportsEachOnceThenTheQueueEnd) {
  // The count belongs to the process, so it is compared with its value before this test rather
  // than with zero.
  const int before = net::HttpRequest::inFlightCount();
  server->faults().inject(HttpFault::Delay, "/held", HttpFaults::kUntilCleared);
  queue->setMaxConcurrentOperationCount(1);
  queue->go();
  auto running = add("/held", 1);
  auto waiting = add("/held", 2);
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() == 1; }));
  EXPECT_EQ(net::HttpRequest::inFlightCount(), before + 1);
  // Ends are delivered through the main queue, so without pumping the cancelled request is still
  // counted.
  queue->cancelAllOperations();
  EXPECT_EQ(net::HttpRequest::inFlightCount(), before + 1) << "cancelled, but its end is not delivered yet";
  ASSERT_TRUE(runUntilQueueFinished());
  EXPECT_EQ(net::HttpRequest::inFlightCount(), before);
  server->faults().clear();

  EXPECT_EQ(recorder->count("failed 1 kind 4"), 1);
  EXPECT_EQ(recorder->count("failed 2 kind 4"), 1);
  EXPECT_EQ(recorder->count("started 2"), 0);
  EXPECT_EQ(recorder->count("queue finished"), 1);
  EXPECT_EQ(queue->requestsCount(), 0);
}

TEST_F(HttpRequestQueueTest, RequestHearsItsEndBeforeTheQueueDelegate) {
  std::vector<std::string> order;
  auto request = add("/fast", 1);
  request->setCompletionBlock([&](net::HttpRequest&) { order.push_back("request"); });
  // Writes to the same list as the request's own block, so the two can be ordered. requestStarted
  // is inherited and records elsewhere, which leaves exactly three entries.
  struct Delegate : QueueRecorder {
    explicit Delegate(std::vector<std::string>& o) : order(o) {}
    void requestFinished(net::HttpRequestQueue&, net::HttpRequest&) override { order.push_back("queue request"); }
    void queueFinished(net::HttpRequestQueue&) override { order.push_back("queue finished"); }
    std::vector<std::string>& order;
  };
  auto delegate = std::make_shared<Delegate>(order);
  queue->setDelegate(delegate);
  queue->go();
  // The recorder is no longer the delegate, so runUntilQueueFinished() would wait in vain here.
  ASSERT_TRUE(pumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"request", "queue request", "queue finished"}));
}

TEST_F(HttpRequestQueueTest, ResetDropsTheRequestsSilently) {
  server->faults().inject(HttpFault::Delay, "/held", HttpFaults::kUntilCleared);
  queue->go();
  auto request = add("/held", 1);
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() == 1; }));
  queue->reset();
  // The request still reaches its end after reset(). Waiting for it and draining the main queue
  // lets any stray call arrive before the zero counts are checked.
  waitForEnd(request);
  server->faults().clear();
  EXPECT_EQ(queue->requestsCount(), 0);
  EXPECT_TRUE(queue->isSuspended());
  EXPECT_EQ(delegate->ends(), 0);
  EXPECT_EQ(recorder->count("failed"), 0);
  EXPECT_EQ(recorder->count("queue finished"), 0);
}

TEST_F(HttpRequestQueueTest, OnlyUnstartedRequestsAreTaken) {
  auto request = net::HttpRequest::requestWithURL(apiURL("/fast"));
  // Run outside the queue first, so the request has already ended when it is added. It and the
  // null are both ignored.
  runToEnd(request);
  queue->addOperation(request);
  queue->addOperation(nullptr);
  EXPECT_EQ(queue->requestsCount(), 0);
}

}  // namespace
}  // namespace net_test
