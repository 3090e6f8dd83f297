#pragma once

// The demo pupil's answered mock exam (the overdue, done homework of the
// mock-exam list): its paper with the pupil's answers, the question and
// passage audio, the pupil's recordings and the picture, so a person in the
// window can review it page by page and play each item. The stand-in's
// route table keeps `exams` alive (its own routes hold it weakly).

#include <memory>

namespace backend {
class HttpBackend;
class MockExamRoutes;
}  // namespace backend

class DemoPaperReview {
 public:
  static void seed(backend::HttpBackend& http, const std::shared_ptr<backend::MockExamRoutes>& exams);
};
