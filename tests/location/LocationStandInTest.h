#pragma once

// What the location tests on the stand-in share: the request-layer fixture
// (a stand-in per test, the client's hosts pointed at it, the seeded user's IM
// tokens) with the location routes installed and the seeded user signed in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/session/CurrentUser.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/LocationRoutes.h"

namespace location_test {

class LocationStandInTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    routes = backend::LocationRoutes::install(*server);
    signIn();
    const std::string id = std::to_string(user.userId);
    CurrentUser::installProvider([id] { return std::optional<std::string>(id); });
  }
  // The query of the last request to `path`, as the stand-in decoded it.
  backend::HttpFields lastQuery(const std::string& path) const {
    auto calls = server->log().entriesFor(path);
    return calls.empty() ? backend::HttpFields{} : calls.back().query;
  }

  std::shared_ptr<backend::LocationRoutes> routes;
};

}  // namespace location_test
