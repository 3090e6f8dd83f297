/*
 * Fills the back end's competition routes with three quiz competitions in two groups, a ranking
 * for one class in each of them, and one banner. Competitions are open to the given school, while
 * the rankings are keyed by competition id and class id. The picture and page addresses are built
 * on the HTTP back end's own web base, so they stay valid whatever port it got.
 */
#include "tools/run/DemoCompetitions.h"

#include <chrono>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/CompetitionRoutes.h"

namespace run {

void DemoCompetitions::fill(backend::HttpBackend& http, const std::vector<backend::BackendUser>& people,
                            std::int64_t schoolId, int classId) {
  auto routes = backend::CompetitionRoutes::install(http);
  const std::string web = http.endpoints().webBaseURL();
  routes->setWebBase(web);
  // Milliseconds since the epoch. The dates below are offsets from it, so a run started at any
  // time falls inside the window: open for seven days, with twenty-one to go.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  const struct {
    const char* group;
    const char* name;
    int number;
    int highScore;
  } competitions[] = {
      {"本校竞赛", "安全知识竞赛", 128, 100},
      {"本校竞赛", "古诗词知识竞赛", 64, 93},
      {"全市竞赛", "交通安全知识竞赛", 512, 100},
  };
  long id = kFirstCompetition;
  for (const auto& c : competitions) {
    routes->addCompetition(c.group,
                           {{"compId", id},
                            {"name", c.name},
                            // A picture of its own: the certificate painter's disc with
                            // the name's first characters (the client escapes the address).
                            {"avatar", web + "/cert?name=" + std::to_string(id) + "&score=" + c.name},
                            {"startDate", now - 7 * kDay},
                            {"endDate", now + 21 * kDay},
                            {"startTime", "08:00"},
                            {"endtime", "20:00"},
                            {"jionStatus", 0},
                            {"medalScore", 90},
                            {"number", c.number},
                            {"highScore", c.highScore}},
                           {static_cast<int>(schoolId)});
    // Restarts for each competition and falls by 7 per person in list order: 95, 88, 81. The time
    // follows the score, so the first entry gets 60000 + 95 * 700 = 126500 and the second 121600.
    int score = 95;
    for (const auto& person : people) {
      routes->putRank(id, classId,
                      {{"userId", person.userId},
                       {"userName", person.realName},
                       {"userRole", 1},
                       {"avatar", ""},
                       {"highScore", score},
                       {"time", 60000 + score * 700}});
      score -= 7;
    }
    // Advanced only after the rankings are in, because putRank must use the id its competition was
    // added under.
    ++id;
  }
  routes->addBanner({{"adId", 1},
                     {"adName", "安全知识竞赛开始了"},
                     {"adDate", now},
                     {"adPhoto", web + "/cert?score=" + std::string("%E7%AB%9E%E8%B5%9B")},
                     {"adUrl", web + "/pages/competition-news"}});
}

}  // namespace run
