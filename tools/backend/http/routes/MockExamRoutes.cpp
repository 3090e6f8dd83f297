/*
 * Serves mock-exam papers and collects the pupils' answer lists. Both routes first look up the
 * account through the English routes. A submission then passes the format check, the planned
 * refusals and the storing, in that order, before the observer hears of it.
 */
#include "tools/backend/http/routes/MockExamRoutes.h"

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

namespace {

HttpReply refused() { return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}}); }

}  // namespace

std::shared_ptr<MockExamRoutes> MockExamRoutes::install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english) {
  auto routes = std::make_shared<MockExamRoutes>();
  // Held weakly, so these routes do not keep the English routes alive; once those are gone,
  // requests are refused as unauthorised.
  routes->english_ = english;
  // The routes keep the papers for as long as the stand-in serves them.
  std::shared_ptr<MockExamRoutes> kept = routes;
  backend.api().route("GET", kPaperPath, [kept](const HttpCall& call) {
    auto self = kept;
    auto english = self ? self->english_.lock() : nullptr;
    if (!english || !english->accountOf(call)) return refused();
    // A missing or non-numeric id becomes 0 and is looked up like any other.
    const int doWorkId = std::atoi(call.queryValue("doWorkId").value_or("0").c_str());
    rt::Json data = rt::Json::array();
    {
      std::lock_guard lock(self->mutex_);
      // Noted before the lookup, so a request for an unknown paper is recorded too.
      self->paperQueries_.push_back(call.queryValue("hasAnswer").value_or(""));
      auto it = self->papers_.find(doWorkId);
      if (it != self->papers_.end()) data = it->second;
    }
    return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", std::move(data)}});
  });
  backend.api().route("POST", kSubmitPath, [kept](const HttpCall& call) {
    auto self = kept;
    auto english = self ? self->english_.lock() : nullptr;
    auto account = english ? english->accountOf(call) : std::nullopt;
    if (!account) return refused();
    auto body = rt::parseJson(call.body);
    bool list = body && body->is_array();
    if (list) {
      // One record that is not an object rejects the whole list; an empty list passes.
      for (const auto& record : *body) list = list && record.is_object();
    }
    if (!list) return HttpReply::json({{"ret", "1"}, {"errcode", 400}, {"msg", "请求格式错误"}});
    std::function<void(std::int64_t, const rt::Json&)> observer;
    {
      std::lock_guard lock(self->mutex_);
      // Only well-formed lists use up a refusal. After refuseSubmissions(2) two such lists fail,
      // neither kept nor observed, and the third is accepted.
      if (self->refusals_ > 0) {
        --self->refusals_;
        return HttpReply::json({{"ret", "1"}, {"errcode", 500}, {"msg", "提交失败"}});
      }
      self->submissions_.push_back(*body);
      // Copied so that it can be called after the lock is released; an observer that calls
      // submissions() would otherwise block on the mutex.
      observer = self->observer_;
    }
    if (observer) observer(account->userId, *body);
    return HttpReply::json({{"ret", "0"}, {"msg", "ok"}});
  });
  return routes;
}

void MockExamRoutes::setPaper(int doWorkId, rt::Json paper) {
  std::lock_guard lock(mutex_);
  papers_[doWorkId] = std::move(paper);
}

rt::Json MockExamRoutes::paper(int doWorkId) const {
  std::lock_guard lock(mutex_);
  auto it = papers_.find(doWorkId);
  return it == papers_.end() ? rt::Json() : it->second;
}

void MockExamRoutes::setSubmissionObserver(std::function<void(std::int64_t, const rt::Json&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void MockExamRoutes::refuseSubmissions(int count) {
  std::lock_guard lock(mutex_);
  // Replaces the count left over from an earlier call; 0 ends the refusals.
  refusals_ = count;
}

std::vector<rt::Json> MockExamRoutes::submissions() const {
  std::lock_guard lock(mutex_);
  return submissions_;
}

std::vector<std::string> MockExamRoutes::paperQueries() const {
  std::lock_guard lock(mutex_);
  return paperQueries_;
}

}  // namespace backend
