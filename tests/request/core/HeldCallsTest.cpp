/*
 * Checks how HeldCalls keeps calls alive until they end, cancels those still out, and carries
 * reports to the right queue. The keeper lets an ended call go through the main queue, so tests
 * drain the main run loop before they look at a weak pointer. A report's queue is chosen when
 * onCaller wraps it, not when it is invoked.
 */
#include "request/core/HeldCalls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestController.h"

namespace {

// A call whose controller is a real one, so that cancelling it is seen on
// the controller (its delegate forgotten).
class ProbeCall : public HeldCall {
 public:
  std::shared_ptr<SVRequestController> controller = SVRequestController::create();
  int cancels = 0;

 private:
  void cancel() override {
    ++cancels;
    silence(controller.get());
  }
};

std::shared_ptr<ProbeCall> heldProbe(HeldCalls& calls) {
  auto call = calls.hold(std::make_shared<ProbeCall>());
  // The call is made its own controller's delegate, so a null delegate after a cancel proves that
  // silence ran.
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

TEST(HeldCallsTest, ACallIsKeptUntilItEndsAndLetGoOnlyAfterTheReplyInHand) {
  HeldCalls calls;
  std::weak_ptr<ProbeCall> watched;
  {
    auto call = heldProbe(calls);
    watched = call;
  }
  rt::RunLoop::main().drain();
  ASSERT_FALSE(watched.expired()) << "a call nobody else holds stays while its requests are out";

  // The pointer from lock() dies with this statement, so the call is alive on the next line only
  // if something else still holds it.
  watched.lock()->end();
  EXPECT_FALSE(watched.expired()) << "the reply that ended it is still running";
  watched.lock()->end();  // a second end changes nothing
  rt::RunLoop::main().drain();
  EXPECT_TRUE(watched.expired());
}

TEST(HeldCallsTest, CancelAllStopsTheCallsStillOutAndNoneEndedBefore) {
  auto calls = std::make_unique<HeldCalls>();
  auto out = heldProbe(*calls);
  auto ended = heldProbe(*calls);
  // The main queue is not drained after this, so cancelAll must pass over a call that has ended
  // even before its release has run.
  ended->end();
  calls->cancelAll();
  EXPECT_EQ(out->cancels, 1);
  EXPECT_EQ(out->controller->delegate(), nullptr) << "its replies reach nobody";
  EXPECT_EQ(ended->cancels, 0);

  // Ending after the cancel, or after the keeper is gone, is harmless.
  auto late = heldProbe(*calls);
  calls.reset();
  EXPECT_EQ(late->cancels, 1) << "the keeper's end cancels too";
  out->end();
  late->end();
  rt::RunLoop::main().drain();
}

TEST(HeldCallsTest, ReportsRunOnTheCallersQueueWithTheirValuesUntilDropped) {
  HeldCalls calls;
  auto caller = rt::SerialQueue::create("held-calls.caller");
  std::vector<std::string> seen;
  bool onCaller = false;
  std::function<void(const std::string&, int)> report;
  // Wrapping inside sync makes this queue the current one, so the report runs here although the
  // test thread invokes it.
  caller->sync([&] {
    report = calls.onCaller(std::function<void(const std::string&, int)>(
        [&](const std::string& text, int n) {
          onCaller = caller->isCurrent();
          seen.push_back(text + std::to_string(n));
        }));
  });
  {
    std::string text = "first";
    report(text, 1);
    text = "changed";  // the report holds its own copy
  }
  // An empty sync waits behind the blocks already queued, so the report has run when it returns.
  caller->sync([] {});
  EXPECT_EQ(seen, (std::vector<std::string>{"first1"}));
  EXPECT_TRUE(onCaller);

  // Posted before the drop but not yet run: dropped too.
  caller->sync([&] {
    // This block occupies the serial queue, so the report can only wait until after the drop.
    report("queued", 2);
    calls.dropReports();
  });
  report("after", 3);
  caller->sync([] {});
  EXPECT_EQ(seen, (std::vector<std::string>{"first1"}));
}

TEST(HeldCallsTest, AReportMadeOffAnyQueueGoesToTheFallbackElseTheMainQueue) {
  HeldCalls calls;
  auto fallback = rt::SerialQueue::create("held-calls.fallback");
  // Stays empty if the report never runs, which a plain false would hide.
  std::optional<bool> onFallback;
  bool onMain = false;
  std::function<void(int)> toFallback;
  std::function<void(int)> toMain;
  std::function<void(int)> empty;
  // A bare thread belongs to no queue, so onCaller finds no current one to pick.
  std::thread([&] {
    toFallback = calls.onCaller(std::function<void(int)>([&](int) { onFallback = fallback->isCurrent(); }), fallback);
    toMain = calls.onCaller(std::function<void(int)>([&](int) { onMain = rt::mainQueue()->isCurrent(); }));
    empty = calls.onCaller(std::function<void(int)>());
  }).join();
  toFallback(1);
  toMain(1);
  // Wrapping an empty function must give something callable, since invoking an empty std::function
  // throws.
  empty(1);
  fallback->sync([] {});
  rt::RunLoop::main().drain();
  EXPECT_EQ(onFallback, true);
  EXPECT_TRUE(onMain);
}

}  // namespace
