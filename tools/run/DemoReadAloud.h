#pragma once

// The demo pupil's read-aloud practice: the paragraph every paragraph work
// of the demo opens (two paragraphs, a speaker label in the first) and its
// reference audio, one short tone per sentence, served by the stand-in's
// audio routes on the API host, where the client looks for it by default.

#include <cstdint>

namespace backend {
class EnglishRoutes;
class HttpBackend;
}  // namespace backend

class DemoReadAloud {
 public:
  static void seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t pupil);
};
