#pragma once

// The pupil's mock-exam services in the stand-in, on the API host, for the
// module's accounts of EnglishRoutes (errcode 401 without one):
//   GET  "/v2/simulation/get_paper" "doWorkId", "hasAnswer": {"ret":0,
//        "errcode":0,"msg":"","data": the paper put for that homework}, or
//        "data" [] for an unknown one
//   POST "/v2/simulation/sumbit_answer" a JSON array of answer objects:
//        {"ret":"0","msg":"ok"} and the list kept; anything else is
//        {"ret":"1","errcode":400}; refuseSubmissions(n) makes the next n
//        answer {"ret":"1","msg":"提交失败"}
// The prompt and paper audio are served by ReadAloudAudioRoutes.
// Made by install() (after EnglishRoutes, whose routes of the same paths it
// replaces); thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class EnglishRoutes;
class HttpBackend;

class MockExamRoutes {
 public:
  static constexpr const char* kPaperPath = "/v2/simulation/get_paper";
  static constexpr const char* kSubmitPath = "/v2/simulation/sumbit_answer";

  static std::shared_ptr<MockExamRoutes> install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english);

  void setPaper(int doWorkId, rt::Json paper);
  // The paper put for a homework (null when none).
  rt::Json paper(int doWorkId) const;
  // Told of every answer list accepted, with the pupil's user id (on a
  // server thread, never under the routes' lock).
  void setSubmissionObserver(std::function<void(std::int64_t userId, const rt::Json& answers)> observer);
  void refuseSubmissions(int count);
  // The answer lists accepted, in order.
  std::vector<rt::Json> submissions() const;
  // The "hasAnswer" values the paper requests carried, in order.
  std::vector<std::string> paperQueries() const;

 private:
  std::weak_ptr<EnglishRoutes> english_;
  mutable std::mutex mutex_;  // guards everything below
  std::map<int, rt::Json> papers_;
  std::vector<rt::Json> submissions_;
  std::vector<std::string> paperQueries_;
  int refusals_ = 0;
  std::function<void(std::int64_t, const rt::Json&)> observer_;
};

}  // namespace backend
