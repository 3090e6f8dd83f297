#pragma once

// DemoCompetitions: the knowledge competitions of the demo school: two
// groups of competitions with their quiz pages on the stand-in's web host,
// a banner, and the class's ranking filled from the demo people, so that
// the hall, a competition's page and its ranking open onto content.

#include <cstdint>
#include <string>
#include <vector>

namespace backend {
class HttpBackend;
struct BackendUser;
}  // namespace backend

namespace run {

class DemoCompetitions {
 public:
  static constexpr long kFirstCompetition = 9001;

  static void fill(backend::HttpBackend& http, const std::vector<backend::BackendUser>& people, std::int64_t schoolId,
                   int classId);
};

}  // namespace run
