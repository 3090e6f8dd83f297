#pragma once

// The fixture of the child-location screens' tests: the screen fixture (the
// pupil signed in to the stand-in, a window with a navigation controller)
// with the location routes on the same stand-in, the location screens
// registered as the client does, and helpers that bind children with
// positions and wait for the screens' requests.

#include <chrono>
#include <memory>
#include <string>

#include "location/screens/LocationScreens.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/LocationRoutes.h"

namespace location_screen_test {

class ChildLocationScreenTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    routes = backend::LocationRoutes::install(*server);
    registerLocationScreens();
  }

  std::int64_t me() const { return pupil.userId; }

  // Binds a child to the signed-in user, with its latest position when an
  // address is given.
  void bindChild(std::int64_t childId, const std::string& address = "", double latitude = 22.5430,
                 double longitude = 114.0580, std::int64_t startTime = 1700000000) {
    routes->bind(me(), childId);
    if (!address.empty())
      routes->addPosition(childId, {{"latitude", latitude},
                                    {"longitude", longitude},
                                    {"address", address},
                                    {"startTime", startTime}});
  }

  // Waits until the stand-in has answered `count` requests of the path and
  // their replies have reached the screens.
  void waitForRequests(const std::string& path, std::size_t count) {
    ASSERT_TRUE(pumpUntil([&] { return server->log().entriesFor(path).size() >= count; })) << path;
    ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                             std::chrono::seconds(5)));
    rt::RunLoop::main().drain();
  }
  std::size_t requestsTo(const std::string& path) const { return server->log().entriesFor(path).size(); }
  static std::string path(const std::string& route) { return "/v2/location/" + route; }

  // The message of the newest alert, which it then dismisses; "" without one.
  static std::string takeAlert() {
    auto alert = ui::AlertView::topVisibleAlert();
    if (!alert) return "";
    const std::string message = alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
    return message;
  }

  std::shared_ptr<backend::LocationRoutes> routes;
};

}  // namespace location_screen_test
