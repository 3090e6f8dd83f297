/*
 * Keeps the teachers' works, the pupils and their answers in maps under one mutex and serves them
 * to GET calls. Marks and comments change those same maps, so a later read shows them. A mark is
 * checked, parsed, recorded in EnglishRoutes, applied under the lock and then reported to a copy
 * of the observer after unlocking. Whenever a work list changes, updateCounts stores the number of
 * waiting works in EnglishRoutes, under the paths that TeacherRoutes answers.
 */
#include "tools/backend/http/routes/TeacherReviewRoutes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace backend {

namespace {

HttpReply refusedCall() {
  return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
}

HttpReply answer(rt::Json data) {
  return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", std::move(data)}});
}

// The fallback applies only when the key is absent; a value that is present but not numeric reads
// as 0.
long long numberOf(const HttpCall& call, const char* key, long long fallback) {
  auto value = call.queryValue(key);
  return value ? std::strtoll(value->c_str(), nullptr, 10) : fallback;
}

std::string idOf(const rt::Json& value) { return rt::stringValue(value); }

// Gives back a copy, and the callers hold mutex_ around the call, so the reply never refers into a
// map that another thread may change.
rt::Json found(const std::map<std::string, rt::Json>& table, const std::string& key,
               rt::Json fallback) {
  auto it = table.find(key);
  return it == table.end() ? fallback : it->second;
}

// A work waits for its teacher when it is unmarked and something was handed in: "status" 0 with a
// submitted count of 3 waits, while "status" 1 or a submitted count of 0 does not.
bool waits(const rt::Json& work, const char* submitted) {
  return rt::longLongValue(rt::valueForKey(work, "status")) == 0 &&
         rt::longLongValue(rt::valueForKey(work, submitted)) != 0;
}

}  // namespace

std::shared_ptr<TeacherReviewRoutes> TeacherReviewRoutes::install(
    HttpBackend& backend, std::shared_ptr<EnglishRoutes> english) {
  auto routes = std::make_shared<TeacherReviewRoutes>();
  routes->english_ = english;
  // The routes keep the state alive for as long as the stand-in serves them.
  auto route = [&backend, routes](const char* method, const char* path, auto handler) {
    // Handlers added here run only after accountOf accepted the call. That is why page and the two
    // mark methods use account->userId without a test of their own; registering them past this
    // wrapper would break that.
    backend.api().route(method, path, [routes, handler](const HttpCall& call) {
      if (!routes->english_->accountOf(call)) return refusedCall();
      return handler(*routes, call);
    });
  };
  route("GET", kReadingWorksPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    return r.page(call, kReadingWorksPath);
  });
  route("GET", kMockExamWorksPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    return r.page(call, kMockExamWorksPath);
  });
  route("GET", kWorkSummaryPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    std::lock_guard lock(r.mutex_);
    return answer(
        found(r.summaries_, call.queryValue("detailid").value_or(""), rt::Json::object()));
  });
  route("GET", kWorkPupilsPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    std::lock_guard lock(r.mutex_);
    return answer(found(r.pupils_, call.queryValue("detailid").value_or(""), rt::Json::array()));
  });
  route("GET", kPaperReportPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    std::lock_guard lock(r.mutex_);
    return answer(found(r.reports_, call.queryValue("publishId").value_or(""), rt::Json::array()));
  });
  route("GET", kAnswersPath, [](TeacherReviewRoutes& r, const HttpCall& call) {
    std::lock_guard lock(r.mutex_);
    return answer(found(r.answers_, call.queryValue("doworkid").value_or(""), rt::Json::array()));
  });
  // Registered without the wrapper because comment does its own check, by token and "uid" instead
  // of accountOf.
  backend.api().route("GET", kCommentPath,
                      [routes](const HttpCall& call) { return routes->comment(call); });
  route("POST", kReadingMarkPath,
        [](TeacherReviewRoutes& r, const HttpCall& call) { return r.markReading(call); });
  route("POST", kMockExamMarkPath,
        [](TeacherReviewRoutes& r, const HttpCall& call) { return r.markMockExam(call); });
  return routes;
}

void TeacherReviewRoutes::setWorks(std::int64_t teacherId, rt::Json reading, rt::Json mockExam) {
  std::lock_guard lock(mutex_);
  reading_[teacherId] = std::move(reading);
  mockExam_[teacherId] = std::move(mockExam);
  // Both lists were replaced, so the counts have to be renewed before the lock is let go.
  updateCounts(teacherId);
}

void TeacherReviewRoutes::setReadingWork(const std::string& detId, rt::Json summary,
                                         rt::Json pupils) {
  std::lock_guard lock(mutex_);
  summaries_[detId] = std::move(summary);
  pupils_[detId] = std::move(pupils);
}

void TeacherReviewRoutes::setPaperReport(const std::string& publishId, rt::Json pupils) {
  std::lock_guard lock(mutex_);
  reports_[publishId] = std::move(pupils);
}

void TeacherReviewRoutes::setAnswers(const std::string& doworkId, rt::Json answers) {
  std::lock_guard lock(mutex_);
  answers_[doworkId] = std::move(answers);
}

void TeacherReviewRoutes::setMarksRefused(bool refused) {
  std::lock_guard lock(mutex_);
  refused_ = refused;
}

// Returns a copy, or null when the teacher has no list or the index is past its end.
rt::Json TeacherReviewRoutes::work(std::int64_t teacherId, bool mockExam, size_t index) const {
  std::lock_guard lock(mutex_);
  const auto& table = mockExam ? mockExam_ : reading_;
  auto it = table.find(teacherId);
  if (it == table.end() || index >= it->second.size()) return nullptr;
  return it->second[index];
}

void TeacherReviewRoutes::putWork(std::int64_t teacherId, bool mockExam, rt::Json work) {
  std::lock_guard lock(mutex_);
  auto& works = (mockExam ? mockExam_ : reading_)[teacherId];
  // operator[] makes a null entry for a teacher seen for the first time; it must become an array
  // before the search and the insert below.
  if (!works.is_array()) works = rt::Json::array();
  const char* key = mockExam ? "publishId" : "detId";
  const std::string id = idOf(rt::valueForKey(work, key));
  // The id field depends on the kind, so the same key must serve for the new work and for those
  // already listed.
  auto same = std::find_if(works.begin(), works.end(),
                           [&](const rt::Json& w) { return idOf(rt::valueForKey(w, key)) == id; });
  if (same != works.end()) {
    *same = std::move(work);
  } else {
    works.insert(works.begin(), std::move(work));
  }
  updateCounts(teacherId);
}

void TeacherReviewRoutes::setObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

HttpReply TeacherReviewRoutes::page(const HttpCall& call, const char* path) const {
  const auto account = english_->accountOf(call);
  // Page and size are raised to at least 1, so "pageindex" 0 or a non-numeric one gives the first
  // page.
  const long long index = std::max(1LL, numberOf(call, "pageindex", 1));
  const long long size = std::max(1LL, numberOf(call, "pagesize", 20));
  std::lock_guard lock(mutex_);
  // Compares the text of the path, not the pointer; a path other than the reading one selects the
  // mock exams.
  const auto& table = path == std::string(kReadingWorksPath) ? reading_ : mockExam_;
  rt::Json rows = rt::Json::array();
  auto it = table.find(account->userId);
  if (it != table.end()) {
    const long long total = static_cast<long long>(it->second.size());
    // Page 2 of size 20 covers indexes 20 to 39 and stops early at the list's end; a page beyond
    // the end answers an empty array.
    for (long long i = (index - 1) * size; i < index * size && i < total; ++i)
      rows.push_back(it->second[static_cast<size_t>(i)]);
  }
  return answer(rows);
}

HttpReply TeacherReviewRoutes::markReading(const HttpCall& call) {
  const auto account = english_->accountOf(call);
  auto body = rt::parseJson(call.body);
  if (!body || !body->is_array())
    return HttpReply::json({{"ret", "1"}, {"errcode", 400}, {"msg", "请求格式错误"}});
  // Recorded before the refusal test, so a refused mark still counts among the posts, while a
  // malformed body does not.
  english_->recordPost(kReadingMarkPath, *body);
  std::vector<std::string> marked;
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    if (refused_) return HttpReply::json({{"ret", "1"}, {"errcode", 500}, {"msg", "批阅失败"}});
    // Copied under the lock so that setObserver may run meanwhile, and called after the lock is
    // released: mutex_ is not recursive, so an observer calling back into these routes would
    // otherwise deadlock.
    observer = observer_;
    for (const auto& entry : *body) {
      for (const auto& item : rt::valueForKey(entry, "detIdArr")) {
        const std::string detId = idOf(rt::valueForKey(item, "detId"));
        // Ids are collected as sent, including repeated ones and ones that match no work, and the
        // observer gets them in that order.
        marked.push_back(detId);
        for (auto& work : reading_[account->userId]) {
          if (idOf(rt::valueForKey(work, "detId")) == detId) work["status"] = 1;
        }
        for (auto& pupil : pupils_[detId]) {
          // Only pupils with a nonzero "addTime" become marked; the others keep their "isMark" as
          // it was.
          if (rt::longLongValue(rt::valueForKey(pupil, "addTime")) != 0) pupil["isMark"] = 1;
        }
      }
    }
    // Counted after all statuses are changed and under the same lock, so the stored count agrees
    // with the list.
    updateCounts(account->userId);
  }
  if (observer.readingMarked) observer.readingMarked(marked);
  return HttpReply::json({{"ret", "0"}, {"msg", "ok"}});
}

// Works like markReading, but the body is one object with "publishIds" at its top level, and only
// the works' "status" changes: the pupils in reports_ stay as they were set.
HttpReply TeacherReviewRoutes::markMockExam(const HttpCall& call) {
  const auto account = english_->accountOf(call);
  auto body = rt::parseJson(call.body);
  if (!body || !body->is_object())
    return HttpReply::json({{"ret", "1"}, {"errcode", 400}, {"msg", "请求格式错误"}});
  english_->recordPost(kMockExamMarkPath, *body);
  std::vector<std::string> marked;
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    if (refused_) return HttpReply::json({{"ret", "1"}, {"errcode", 500}, {"msg", "批阅失败"}});
    observer = observer_;
    for (const auto& id : rt::valueForKey(*body, "publishIds")) {
      marked.push_back(idOf(id));
      for (auto& work : mockExam_[account->userId]) {
        if (idOf(rt::valueForKey(work, "publishId")) == idOf(id)) work["status"] = 1;
      }
    }
    updateCounts(account->userId);
  }
  if (observer.mockExamMarked) observer.mockExamMarked(marked);
  return HttpReply::json({{"ret", "0"}, {"msg", "ok"}});
}

HttpReply TeacherReviewRoutes::comment(const HttpCall& call) {
  if (!english_->accountWithToken(call, numberOf(call, "uid", 0))) return refusedCall();
  // A space encoded three times is "%252520". It arrives as "%2520", the first pass makes it "%20"
  // and the second a space. An absent comment counts as empty text.
  std::optional<std::string> text = call.queryValue("msgcont").value_or("");
  // The client encodes the comment in three passes; the query value arrives
  // with the outermost one already taken off by the server's query parsing.
  for (int pass = 0; pass < 2 && text; ++pass) text = rt::percentUnescape(*text);
  // The loop stops at the first pass that fails to decode, and the call is turned down before any
  // pupil is touched.
  if (!text) return HttpReply::json({{"ret", "1"}, {"errcode", 400}, {"msg", "请求格式错误"}});
  const std::string swId = call.queryValue("swid").value_or("");
  const int type = static_cast<int>(numberOf(call, "type", 0));
  bool found = false;
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    // The call names no work, so every work's pupils are searched. The search does not stop at the
    // first match: each pupil entry with this "swId" takes the comment. setMarksRefused has no
    // effect here.
    for (auto& [detId, pupils] : pupils_) {
      for (auto& pupil : pupils) {
        if (idOf(rt::valueForKey(pupil, "swId")) != swId) continue;
        pupil["msgType"] = type;
        pupil["msgcont"] = *text;
        found = true;
      }
    }
  }
  // The observer hears only of a comment that some pupil entry took; an unknown "swid" still
  // answers "ret" 0, but with "data" 0.
  if (found && observer.commented) observer.commented(swId, type, *text);
  return HttpReply::json(
      {{"ret", 0}, {"data", found ? 1 : 0}, {"msg", found ? "success" : "no such work"}});
}

// Needs mutex_ held by the caller, and setData runs under it. Works whose "status" and
// "completeCount" are 0 and 2, 0 and 0, 1 and 5 give a count of 1. Mock exams name the submitted
// count "completeNumber" instead.
void TeacherReviewRoutes::updateCounts(std::int64_t teacherId) {
  const auto count = [](const rt::Json& works, const char* submitted) {
    return std::count_if(works.begin(), works.end(),
                         [submitted](const rt::Json& w) { return waits(w, submitted); });
  };
  english_->setData(TeacherRoutes::kReadingNotMarkedPath, teacherId,
                    count(reading_[teacherId], "completeCount"));
  english_->setData(TeacherRoutes::kMockExamNotMarkedPath, teacherId,
                    count(mockExam_[teacherId], "completeNumber"));
}

}  // namespace backend
