#pragma once

// The demo school's study desk: an app centre of web apps (pages of the
// stand-in's web host, icons on its image host), two of them recommended by
// the school and two put on each demo person's desk, so that the desk's
// pages, the web-app pages and the app centre show real content.

#include <cstdint>
#include <string>
#include <vector>

namespace backend {
class AppSystemRoutes;
class PictureRoutes;
}

class DemoDesk {
 public:
  static void seed(backend::AppSystemRoutes& apps, backend::PictureRoutes& pictures, const std::string& webBaseURL,
                   const std::string& schoolId, const std::vector<std::int64_t>& people);
};
