#pragma once

// The demo school's class circle: the stand-in's class-circle routes with a
// few posts of the school's people (a teacher's notice under a topic, a
// parent's photos, a forward, comments and a like) and three hot topics.

#include <cstdint>
#include <string>

namespace backend {
class HttpBackend;
}  // namespace backend

class DemoClassCircle {
 public:
  struct Person {
    std::int64_t userId;
    std::string name;
  };
  // Installs the routes after the friend zone's, so the class circle's own
  // serve the publishing paths too.
  static void seed(backend::HttpBackend& http, const Person& teacher, const Person& mother, const Person& father,
                   const Person& pupil);
};
