#pragma once

// The knowledge competitions of the stand-in. On the API host (OAuth
// checked; a missing parameter is errcode 400 with "missing <name>"):
//   GET "/v2/comp/competitionins" ["schoolId", "areaCode", "userId"]: the
//       groups ({"compName", "compType", "compMembers"}) whose competitions
//       are open to that school (all schools without "schoolId")
//   GET "/v2/comp/advertisements" ["areaCode"]: the banners
//   GET "/v2/comp/scoredetail" "compId" (ids joined by ","; may be empty):
//       the entries put for those ids, in the order put; an id without
//       one gets {"compId", "number", "highScore"} of its competition
//   GET "/v2/comp/myhighscore" "compId": the OAuth user's best
//       {"compId", "myScore", "highScore", "number", "medal", "medalNum"}
//   GET "/v2/comp/competition" "compId": the competition (400 when unknown)
//   GET "/v2/comp/competitions_school" "schoolid": the school's competitions
//       with "yestNum", "studNum", "teachNum", "partNum"
//   GET "/v2/comp/compranks" "compId", "classId" [, "schoolId", "areaCode"]:
//       the class's ranking rows, best first
// On the web host:
//   GET "/quiz/<compId>": the quiz page; answering ends the attempt by
//       loading "selvar_jingsai://" and the result as JSON
//   GET "/cert" "areacode", "name", "jsname", "score": a certificate picture (PNG)
// Made by install(), shared with the routes; thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class CompetitionRoutes {
 public:
  static std::shared_ptr<CompetitionRoutes> install(HttpBackend& backend);

  // A competition of a group ("compId", "name", "avatar", "startDate",
  // "endDate" in ms, "startTime", "endtime", "number", "highScore",
  // "medalScore"); "compUrl" defaults to this stand-in's quiz page. Empty
  // `schools` opens it to every school.
  void addCompetition(const std::string& group, rt::Json competition, std::vector<int> schools = {});
  void addBanner(rt::Json banner);
  // A score entry ("compId", "number", "highScore") the score call gives.
  void putScore(rt::Json entry);
  // A member's best score in a class's ranking ("userId", "userName",
  // "userRole", "avatar", "highScore", "time" in ms).
  void putRank(long compId, int classId, rt::Json row);
  // The address of the web host, for the quiz pages' addresses.
  void setWebBase(std::string base);

  // For the route handlers.
  rt::Json groupsFor(int schoolId) const;
  rt::Json banners() const;
  rt::Json scoresFor(const std::string& ids) const;
  rt::Json competition(long compId) const;
  rt::Json ranks(long compId, int classId) const;
  int bestOf(long compId, std::int64_t userId) const;
  std::string quizPage(long compId) const;

 private:
  struct Entry {
    std::string group;
    rt::Json competition;
    std::vector<int> schools;
  };
  mutable std::mutex mutex_;  // guards everything below
  std::vector<Entry> entries_;
  rt::Json banners_ = rt::Json::array();
  std::vector<rt::Json> scores_;
  std::map<std::pair<long, int>, std::vector<rt::Json>> ranks_;
  std::string webBase_;
};

}  // namespace backend
