#pragma once

// The fixture of the personal-space tests: the screen fixture's signed-in
// pupil on the stand-in, with the relation and space routes installed and a
// second person whose room holds blogs, an album and board messages.

#include <memory>
#include <string>

#include "foundation/session/UserSession.h"
#include "me/screens/space/SpaceScreens.h"
#include "me/space/SpaceManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/SpaceRoutes.h"

namespace space_test {

class SpaceTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerSpaceScreens();
    relations = backend::RelationRoutes::install(*server);
    space = backend::SpaceRoutes::install(*server, relations);
    me = std::to_string(pupil.userId);
    backend::BackendUser person;
    person.userName = "teacher";
    person.password = "secret";
    person.realName = "王老师";
    other = std::to_string(server->data().addUser(person).userId);
  }

  static me::SpaceManager& manager() { return UserSession::current()->component<me::SpaceManager>(); }

  // The reports of one call.
  struct Reports {
    int count = 0;
    me::SpaceManager::Result last;
    me::SpaceManager::Completion completion() {
      return [this](const me::SpaceManager::Result& result) {
        ++count;
        last = result;
      };
    }
  };
  // Waits for the report, then lets the main queue run on so that a second one would show.
  bool reported(const Reports& reports) {
    const bool came = pumpUntil([&] { return reports.count > 0; });
    rt::RunLoop::main().drain();
    return came;
  }

  // `count` blog entries of the owner, entry i published at base + i seconds.
  void addBlogs(const std::string& owner, int count, long long base = 1700000000000LL) {
    for (int i = 0; i < count; ++i) {
      space->addBlog(owner, {{"blogId", std::to_string(i + 1)},
                             {"title", "日志" + std::to_string(i + 1)},
                             {"intro", "简介"},
                             {"content", "<p>正文</p>"},
                             {"publishTime", base + i * 1000LL},
                             {"readCount", i},
                             {"commentCount", 2 * i}});
    }
  }

  std::shared_ptr<backend::RelationRoutes> relations;
  std::shared_ptr<backend::SpaceRoutes> space;
  std::string me;
  std::string other;
};

}  // namespace space_test
