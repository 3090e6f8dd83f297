#pragma once

// What the English module's tests share: the request-layer fixture (a
// stand-in per test, the client's hosts pointed at it) with the module's
// routes installed, one pupil and one teacher account, and the module
// session filled for the pupil.

#include <gtest/gtest.h>

#include <memory>

#include "english/session/SVKECSXYY.h"
#include "tests/english/EnterModule.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace english_test {

class EnglishStandInTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    routes = backend::EnglishRoutes::install(*server);
    pupil = routes->addAccount({9001, "韩梅梅", "pupil-pass", 77, 1, "", ""});
    teacher = routes->addAccount({9002, "王老师", "teacher-pass", 77, 2, "", ""});
    enter(pupil);
  }

  // Fills the module session as the study desk or the module login does.
  static void enter(const backend::EnglishRoutes::Account& account) { enterModule(account); }

  std::shared_ptr<backend::EnglishRoutes> routes;
  backend::EnglishRoutes::Account pupil;
  backend::EnglishRoutes::Account teacher;
};

}  // namespace english_test
