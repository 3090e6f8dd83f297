/*
 * Serves one paper address from two sources: papers put for a user and homework, and otherwise the
 * English routes' data. A null from paperFor() is the signal to fall back. The handler holds the
 * English routes but only a weak pointer to this object, so once the caller drops it each request
 * gets the English data.
 */
#include "tools/backend/http/routes/AnsweredPaperRoutes.h"

#include <string>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

std::shared_ptr<AnsweredPaperRoutes> AnsweredPaperRoutes::install(HttpBackend& backend,
                                                                  std::shared_ptr<EnglishRoutes> english) {
  auto routes = std::make_shared<AnsweredPaperRoutes>();
  std::weak_ptr<AnsweredPaperRoutes> weak = routes;
  backend.api().route("GET", kPaperPath, [weak, english](const HttpCall& call) {
    auto account = english->accountOf(call);
    if (!account) return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
    rt::Json data;
    const std::string work = call.queryValue("doWorkId").value_or("");
    if (auto self = weak.lock(); self && !work.empty()) {
      try {
        // stoll throws on text that is no number or does not fit; the catch turns that into null,
        // and so into the fallback.
        data = self->paperFor(account->userId, std::stoll(work), call.queryValue("hasAnswer") == "true");
      } catch (const std::exception&) {
        data = nullptr;
      }
    }
    if (data.is_null()) data = english->dataFor(kPaperPath, account->userId);
    return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", data}});
  });
  return routes;
}

void AnsweredPaperRoutes::putPaper(std::int64_t userId, std::int64_t doWorkId, rt::Json paper) {
  std::lock_guard lock(mutex_);
  papers_[{userId, doWorkId}] = std::move(paper);
}

rt::Json AnsweredPaperRoutes::paperFor(std::int64_t userId, std::int64_t doWorkId, bool withAnswers) const {
  std::lock_guard lock(mutex_);
  auto it = papers_.find({userId, doWorkId});
  if (it == papers_.end()) return nullptr;
  // The answers are erased from a copy, so a later request with "hasAnswer" still finds them.
  rt::Json paper = it->second;
  if (!withAnswers && paper.is_object()) paper.erase("listWorkAnswer");
  return paper;
}

}  // namespace backend
