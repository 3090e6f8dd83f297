/*
 * Keeps competitions, banners, scores and class rankings in memory and answers HTTP requests from
 * them. The add and put methods fill the lists, and the route handlers read them back through the
 * const methods, which return copies, so no handler holds a reference into guarded data. Most
 * lookups of a single competition go through the grouped listing, which also fills in its quiz
 * address. One non-recursive mutex guards all state, so a method that calls another locking method
 * must not hold the lock at that moment.
 */
#include "tools/backend/http/routes/CompetitionRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/backend/http/ApiReply.h"
#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

// Sets the flag when the value is absent or empty but never clears it, so the caller must start it
// at false and may pass one flag to several calls. Text that is not a number is not missing: atol
// turns it into 0.
long competitionParam(const ApiCall& call, const char* name, bool* missing) {
  auto value = call.http.param(name);
  if (!value || value->empty()) {
    *missing = true;
    return 0;
  }
  return std::atol(value->c_str());
}

// The id may be stored as a number or as text such as "12"; a value of another type counts as 0.
// The temporary string lives until atol has returned, so its c_str() is still valid there.
long competitionIdOf(const rt::Json& competition) {
  const auto& id = competition["compId"];
  return id.is_number() ? id.get<long>() : std::atol(id.is_string() ? id.get<std::string>().c_str() : "0");
}

// The quiz: three questions; the answer key is "B", "A", "C". Finishing
// loads the result address the client's browser takes as the attempt's end.
constexpr const char* kQuizPage = R"QUIZ(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width"><title>知识竞赛</title>
<style>body{font-family:sans-serif;margin:16px}li{margin:8px 0}button{font-size:18px;padding:8px 24px}</style>
</head><body><h2>%NAME%</h2><ol>
<li>过马路应该走? <label><input type="radio" name="q1" value="A">随意</label> <label><input type="radio" name="q1" value="B">斑马线</label></li>
<li>发生火灾应拨打? <label><input type="radio" name="q2" value="A">119</label> <label><input type="radio" name="q2" value="B">110</label></li>
<li>雷雨天可以在大树下避雨吗? <label><input type="radio" name="q3" value="A">可以</label> <label><input type="radio" name="q3" value="C">不可以</label></li>
</ol><button id="finish" onclick="finish()">交卷</button>
<script>
var started = Date.now();
function finish() {
  var key = {q1: "B", q2: "A", q3: "C"}, right = 0;
  for (var q in key) { var c = document.querySelector('input[name="' + q + '"]:checked'); if (c && c.value === key[q]) right++; }
  var score = Math.round(right * 100 / 3);
  var result = {compId: %ID%, isUp: 0, currScore: score, time: Date.now() - started, myScore: score, myRank: 1};
  location.href = "selvar_jingsai://" + encodeURIComponent(JSON.stringify(result));
}
function showResult() { document.getElementById("finish").textContent = "已交卷"; }
</script></body></html>)QUIZ";

std::string quizReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the token
  // is not expanded again and cannot loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Handlers that need the object capture the shared pointer, so it lives as long as they do, even
// if the caller drops the returned pointer.
std::shared_ptr<CompetitionRoutes> CompetitionRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<CompetitionRoutes>();
  backend.addApiRoute("GET", "/v2/comp/competitionins", [routes](ApiCall& call) {
    const auto school = call.http.param("schoolId");
    // -1 switches the school filter off. Non-numeric text becomes school 0, which does filter.
    return ApiReply::ok(routes->groupsFor(school && !school->empty() ? std::atoi(school->c_str()) : -1));
  });
  backend.addApiRoute("GET", "/v2/comp/advertisements", [routes](ApiCall&) { return ApiReply::ok(routes->banners()); });
  backend.addApiRoute("GET", "/v2/comp/scoredetail", [routes](ApiCall& call) {
    return ApiReply::ok(routes->scoresFor(call.http.param("compId").value_or("")));
  });
  backend.addApiRoute("GET", "/v2/comp/myhighscore", [routes](ApiCall& call) {
    bool missing = false;
    const long id = competitionParam(call, "compId", &missing);
    if (missing) return ApiReply::failure(kErrcodeBadRequest, "missing compId");
    // An unknown competition is no error here: the reply carries zeros for its figures, unlike the
    // competition route below.
    const rt::Json competition = routes->competition(id);
    return ApiReply::ok({{"compId", id},
                         {"myScore", routes->bestOf(id, call.user ? call.user->userId : 0)},
                         {"highScore", competition.is_null() ? 0 : competition.value("highScore", 0)},
                         {"number", competition.is_null() ? 0 : competition.value("number", 0)},
                         {"medal", 0},
                         {"medalNum", 0}});
  });
  backend.addApiRoute("GET", "/v2/comp/competition", [routes](ApiCall& call) {
    bool missing = false;
    const long id = competitionParam(call, "compId", &missing);
    if (missing) return ApiReply::failure(kErrcodeBadRequest, "missing compId");
    rt::Json competition = routes->competition(id);
    if (competition.is_null()) return ApiReply::failure(kErrcodeBadRequest, "unknown compId");
    return ApiReply::ok(competition);
  });
  backend.addApiRoute("GET", "/v2/comp/competitions_school", [routes](ApiCall& call) {
    bool missing = false;
    const long school = competitionParam(call, "schoolid", &missing);
    if (missing) return ApiReply::failure(kErrcodeBadRequest, "missing schoolid");
    rt::Json list = rt::Json::array();
    for (const auto& group : routes->groupsFor(static_cast<int>(school))) {
      // Taken by value because the figures are added to it before it is moved into the flat list.
      for (auto competition : group["compMembers"]) {
        const int number = competition.value("number", 0);
        competition["yestNum"] = number / 10;
        competition["studNum"] = number * 6 / 10;
        competition["teachNum"] = number / 10;
        // The remainder goes here so that students, teachers and this figure add up to the total
        // despite integer division: 25 gives 15, 2 and 8.
        competition["partNum"] = number - number * 6 / 10 - number / 10;
        list.push_back(std::move(competition));
      }
    }
    return ApiReply::ok(list);
  });
  backend.addApiRoute("GET", "/v2/comp/compranks", [routes](ApiCall& call) {
    bool missing = false;
    // Both reads share the flag, so either absent parameter leads to the one error below.
    const long id = competitionParam(call, "compId", &missing);
    const long classId = competitionParam(call, "classId", &missing);
    if (missing) return ApiReply::failure(kErrcodeBadRequest, "missing compId or classId");
    return ApiReply::ok(routes->ranks(id, static_cast<int>(classId)));
  });
  backend.web().route("GET", "^/quiz/[0-9]+$", [routes](const HttpCall& call) {
    // The route pattern allows only digits after the prefix, so atol has no other text to handle.
    const long id = std::atol(call.path.substr(std::string("/quiz/").size()).c_str());
    const std::string page = routes->quizPage(id);
    // An empty page is how quizPage reports an unknown competition.
    if (page.empty()) return HttpReply::empty(404);
    return HttpReply::bytes(page, "text/html; charset=utf-8");
  });
  backend.web().route("GET", "/cert", [](const HttpCall& call) {
    return HttpReply::bytes(AvatarPainter::paint("cert", call.param("name").value_or("") + call.param("score").value_or(""),
                                                 call.param("score").value_or("证书")),
                            "image/png");
  });
  return routes;
}

void CompetitionRoutes::addCompetition(const std::string& group, rt::Json competition, std::vector<int> schools) {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.push_back({group, std::move(competition), std::move(schools)});
}

void CompetitionRoutes::addBanner(rt::Json banner) {
  std::lock_guard<std::mutex> guard(mutex_);
  banners_.push_back(std::move(banner));
}

void CompetitionRoutes::putScore(rt::Json entry) {
  std::lock_guard<std::mutex> guard(mutex_);
  scores_.push_back(std::move(entry));
}

// Walks the requested ids in their order, so "5,3" gives the entries of 5 before those of 3, and
// an id named twice is answered twice. Empty input yields an empty array.
rt::Json CompetitionRoutes::scoresFor(const std::string& ids) const {
  rt::Json entries = rt::Json::array();
  std::stringstream list(ids);
  for (std::string id; std::getline(list, id, ',');) {
    const long compId = std::atol(id.c_str());
    bool put = false;
    {
      // The lock ends with this block because competition() below takes the same mutex through
      // groupsFor(); holding it across that call would deadlock.
      std::lock_guard<std::mutex> guard(mutex_);
      for (const auto& entry : scores_) {
        if (competitionIdOf(entry) != compId) continue;
        entries.push_back(entry);
        put = true;
      }
    }
    if (put) continue;
    const rt::Json competition = this->competition(compId);
    // An id with neither a score entry nor a competition is left out of the answer.
    if (competition.is_null()) continue;
    entries.push_back({{"compId", compId},
                       {"number", competition.value("number", 0)},
                       {"highScore", competition.value("highScore", 0)}});
  }
  return entries;
}

// Sorts on insertion so that readers get the rows ready in order. The stable sort keeps equal
// scores in the order they were put. A second row for the same user is added beside the first, not
// merged.
void CompetitionRoutes::putRank(long compId, int classId, rt::Json row) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto& rows = ranks_[{compId, classId}];
  rows.push_back(std::move(row));
  std::stable_sort(rows.begin(), rows.end(), [](const rt::Json& a, const rt::Json& b) {
    return a.value("highScore", 0) > b.value("highScore", 0);
  });
}

void CompetitionRoutes::setWebBase(std::string base) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Applied when competitions are read, so it also affects those added earlier.
  webBase_ = std::move(base);
}

// Groups appear in the order of their first admitted competition, and a group with none is not
// listed. A negative school, or an entry with an empty school list, passes the filter.
rt::Json CompetitionRoutes::groupsFor(int schoolId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json groups = rt::Json::array();
  for (const auto& entry : entries_) {
    if (schoolId >= 0 && !entry.schools.empty() &&
        std::find(entry.schools.begin(), entry.schools.end(), schoolId) == entry.schools.end())
      continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const rt::Json& g) { return g["compName"] == entry.group; });
    if (group == groups.end()) {
      groups.push_back({{"compName", entry.group}, {"compType", 1}, {"compMembers", rt::Json::array()}});
      // push_back may move the array's storage, so the iterator has to be taken anew.
      group = groups.end() - 1;
    }
    // Works on a copy, so the default address is never stored and follows the current web base on
    // each read.
    rt::Json competition = entry.competition;
    if (!competition.contains("compUrl"))
      competition["compUrl"] = webBase_ + "/quiz/" + std::to_string(competitionIdOf(competition)) + "?from=client";
    (*group)["compMembers"].push_back(std::move(competition));
  }
  return groups;
}

rt::Json CompetitionRoutes::banners() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return banners_;
}

// Searches the unfiltered listing and returns a copy of the first match, or null. It locks inside
// groupsFor(), so callers must not hold the mutex.
rt::Json CompetitionRoutes::competition(long compId) const {
  for (const auto& group : groupsFor(-1))
    for (const auto& competition : group["compMembers"])
      if (competitionIdOf(competition) == compId) return competition;
  return nullptr;
}

rt::Json CompetitionRoutes::ranks(long compId, int classId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json rows = rt::Json::array();
  auto it = ranks_.find({compId, classId});
  if (it == ranks_.end()) return rows;
  int place = 0;
  for (auto row : it->second) {
    // Places are numbered on the copies, relying on the sorted order. Ties do not share a place:
    // scores 90, 80, 80 get 1, 2, 3.
    row["rank"] = ++place;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Takes the maximum over the rankings of all classes for this competition, since a user may have
// several rows; without a match the result is 0.
int CompetitionRoutes::bestOf(long compId, std::int64_t userId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  int best = 0;
  for (const auto& [key, rows] : ranks_) {
    if (key.first != compId) continue;
    for (const auto& row : rows)
      if (row.value("userId", std::int64_t{0}) == userId) best = std::max(best, row.value("highScore", 0));
  }
  return best;
}

std::string CompetitionRoutes::quizPage(long compId) const {
  const rt::Json found = competition(compId);
  if (found.is_null()) return {};
  // The inner call fills in the name, with a default title if the competition has none, and the
  // outer one the id that the page's script reports back.
  return quizReplaceAll(quizReplaceAll(kQuizPage, "%NAME%", found.value("name", std::string("知识竞赛"))), "%ID%",
                    std::to_string(compId));
}

}  // namespace backend
