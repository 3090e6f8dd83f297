#pragma once

// The demo pupil's read-aloud practice: the paragraph every seeded paragraph
// work opens (two paragraphs, a speaker label in the first), and the
// reference audio of every sentence and word the pupil or the teacher's
// units use: espeak-ng readings the build made (resources/readings), as
// MP3, served by the stand-in's audio routes on the API host, where the
// client looks for them by default.

#include <cstdint>

namespace backend {
class EnglishRoutes;
class HttpBackend;
}  // namespace backend

class DemoReadAloud {
 public:
  static void seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t pupil);
};
