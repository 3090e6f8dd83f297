#pragma once

// The demo school's friend zone: the stand-in's friend-zone routes with a few
// posts of the school's people (a teacher's notice with a parent's comment
// and praise, a parent's shared link), and the notices of later comments and
// praises pushed to the posts' authors through the IM stand-in.

#include <cstdint>

namespace backend {
class HttpBackend;
class ImBackend;
}  // namespace backend

class DemoFriendZone {
 public:
  // Installs the routes after the relation routes (which answer the
  // relation page's own questions first) and adds the posts.
  static void seed(backend::HttpBackend& http, backend::ImBackend& im, std::int64_t teacher, std::int64_t mother,
                   std::int64_t father);
};
