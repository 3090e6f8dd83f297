#pragma once

// DemoWorld: the demo data of the interactive run and the crawler. A school
// ("实验小学") with one class ("三年级二班") whose teacher, two parents and
// pupil are members; the pupil's mother is the pupil's family, the parents
// are friends of each other and of the teacher; the class has a group (owned
// by the teacher) and the grown-ups a discussion; a service account with a
// menu and a subscription account; the father's friend request waits for the
// others and his request to join the group for the teacher; a few
// conversations wait on the message store as unread messages, so each
// account finds them as offline messages when it logs in.
//
// seed() fills a stand-in's HTTP and IM sides once, before clients connect;
// it runs on the thread that owns the stand-in. Nothing fails.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace backend {
class HttpBackend;
class ImBackend;
class RelationRoutes;
}  // namespace backend

namespace run {

struct DemoPerson {
  std::string account;
  std::string password;
  std::string name;  // the real name the screens show
  std::string role;  // what the person is in the school
  std::int64_t userId = 0;
};

class DemoWorld {
 public:
  static constexpr const char* kPassword = "kelpa-demo";
  // The class's group, and the page of the school's site (on the stand-in's
  // web host) a pupil's essay is on.
  static constexpr std::int32_t kClassGroupId = 9101;
  static constexpr const char* kEssayPath = "/pages/essay";

  // The people of the world, with the ids the stand-in gave them.
  // englishOpen false: the school has not opened the English module yet.
  static std::vector<DemoPerson> seed(backend::HttpBackend& http, backend::ImBackend& im, bool englishOpen = true);
  // Makes the IM side's groups follow the relation routes' classes, groups
  // and discussions, so a message to one reaches its members live and offline.
  static void joinGroups(backend::ImBackend& im, std::shared_ptr<backend::RelationRoutes> relations);
};

}  // namespace run
