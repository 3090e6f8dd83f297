#pragma once

// The demo pupil's mock exam: the paper of the in-time mock-exam homework
// (five parts: two choice parts, two spoken parts and a picture talk), the
// fixed prompts on the file host and a tone for each question, so a person
// in the window can sit the whole exam and see it submitted. Seeded before
// the read-aloud audio routes, whose file-host pattern would otherwise
// answer the prompts' addresses first.

#include <cstdint>
#include <memory>

namespace backend {
class EnglishRoutes;
class HttpBackend;
class MockExamRoutes;
}  // namespace backend

class DemoMockExam {
 public:
  // The in-time homework whose paper it puts.
  static constexpr int kHomeworkId = 11;
  // The overdue homework not done ("补做"), on the same paper.
  static constexpr int kOverdueHomeworkId = 13;
  // The paper routes it installs (the answered paper of the review and the
  // published homework's papers are set on them too).
  static std::shared_ptr<backend::MockExamRoutes> seed(backend::HttpBackend& http,
                                                       const std::shared_ptr<backend::EnglishRoutes>& english,
                                                       std::int64_t pupil);
};
