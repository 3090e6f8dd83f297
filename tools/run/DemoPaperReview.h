#pragma once

// The demo pupil's answered mock exam (the overdue, done homework of the
// mock-exam list): its paper with the pupil's answers, the question and
// passage audio, the pupil's recordings and the picture, so a person in the
// window can review it page by page and play each item.

namespace backend {
class HttpBackend;
class MockExamRoutes;
}  // namespace backend

class DemoPaperReview {
 public:
  static void seed(backend::HttpBackend& http, backend::MockExamRoutes& exams);
};
