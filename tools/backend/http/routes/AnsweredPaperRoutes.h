#pragma once

// Answered mock-exam papers on the stand-in's API host:
//   GET "/v2/simulation/get_paper" "doWorkId", "hasAnswer" with a module
//       account's values (errcode 401 otherwise): the paper put for that
//       homework and user, with its "listWorkAnswer" when "hasAnswer" is
//       "true" and without it otherwise; for any other homework, the English
//       routes' data of the path for the user, as before.
// Installed after EnglishRoutes, whose accounts it checks. Thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/runtime/core/Json.h"

namespace backend {

class EnglishRoutes;
class HttpBackend;

class AnsweredPaperRoutes {
 public:
  static constexpr const char* kPaperPath = "/v2/simulation/get_paper";

  static std::shared_ptr<AnsweredPaperRoutes> install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english);

  // The paper of a homework as the user answered it (its "listWorkAnswer" included).
  void putPaper(std::int64_t userId, std::int64_t doWorkId, rt::Json paper);
  // The "data" answered, or null when none was put.
  rt::Json paperFor(std::int64_t userId, std::int64_t doWorkId, bool withAnswers) const;

 private:
  mutable std::mutex mutex_;  // guards papers_
  std::map<std::pair<std::int64_t, std::int64_t>, rt::Json> papers_;
};

}  // namespace backend
