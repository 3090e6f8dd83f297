#pragma once

// The fixture of the English module's screen tests: the screen fixture (a
// user signed in to the stand-in, a window with a navigation controller)
// with the module's routes on the same stand-in, a module pupil and teacher,
// the module's screens registered as the client does, and the module session
// filled for the pupil. The clock turns manual once signed in and the file
// service's entry is known, so the screens' delayed steps come due when a
// test advances it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "english/screens/EnglishScreens.h"
#include "english/session/SVKECSXYY.h"
#include "im/session/SVKPManager.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/english/EnterModule.h"
#include "tests/support/Bounds.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace english_screen_test {

class EnglishScreenTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    routes = backend::EnglishRoutes::install(*server);
    modulePupil = routes->addAccount({9001, "韩梅梅", "pupil-pass", 77, 1, "", ""});
    moduleTeacher = routes->addAccount({9002, "王老师", "teacher-pass", 77, 2, "", ""});
    registerEnglishScreens();
    enter(modulePupil);
    // The file service's entry is asked for once the sign-in's IM stream is
    // authenticated, and must be learnt on the real clock: the time-outs of
    // that stream and that query run on this clock, and a test running it far
    // ahead expires them before the real replies, leaving every upload waiting
    // for an entry that never comes.
    ASSERT_TRUE(pumpUntil([] { return !SVKPManager::sharedInstance()->fileTransferEnterServerHost().empty(); }))
        << "the file service's entry was not learnt";
    rt::Clock::shared().setManual(true);
  }

  static void enter(const backend::EnglishRoutes::Account& account) { enterModule(account); }

  // Waits for the stand-in to have answered `count` requests of the path,
  // then lets the replies reach the screens.
  void waitForRequests(const std::string& path, std::size_t count) {
    ASSERT_TRUE(pumpUntil([&] { return server->log().entriesFor(path).size() >= count; })) << path;
    ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                             std::chrono::seconds(5)));
    rt::RunLoop::main().drain();
  }
  void advance(std::chrono::milliseconds by) {
    rt::Clock::shared().advance(by);
    rt::RunLoop::main().drain();
  }
  // Waits in real time (bounded) for what a reply over a real socket brings,
  // the screens' clock held still: only what is due now runs.
  bool untilReplied(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kBound;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      (void)rt::RunLoop::main().runUntil(done, std::chrono::milliseconds(20));
      advance(std::chrono::milliseconds(0));
    }
    return done();
  }
  // Runs the clock in steps of 100 ms until the condition holds, at most
  // `limit` of it, calling `afterStep` after each. A request on its way is
  // first waited for in real time: stepped on while the stand-in answered on
  // a loaded machine, the clock ran out the request's timeout and the screen
  // reported a failure.
  bool runClockUntil(const std::function<bool()>& done, std::chrono::seconds limit,
                     const std::function<void()>& afterStep = nullptr) {
    for (std::chrono::milliseconds ran{0}; ran < limit; ran += std::chrono::milliseconds(100)) {
      if (done()) return true;
      if (!untilReplied([] { return net::HttpRequest::inFlightCount() == 0; })) return false;
      advance(std::chrono::milliseconds(100));
      advance(std::chrono::milliseconds(0));
      if (afterStep) afterStep();
    }
    return done();
  }
  std::string topClass() { return topScreen() ? topScreen()->className() : std::string(); }

  std::shared_ptr<backend::EnglishRoutes> routes;
  backend::EnglishRoutes::Account modulePupil;
  backend::EnglishRoutes::Account moduleTeacher;
};

}  // namespace english_screen_test
