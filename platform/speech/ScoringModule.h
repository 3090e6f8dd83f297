#pragma once

// ScoringModule: what the speech module (kelpa_speech_sphinx: pocketsphinx,
// its model and the numeric libraries it needs) offers the program that
// loads it. PronunciationScorer loads the module with dlopen for the first
// recording it scores, so a run that scores none never maps those libraries.
// The module's one scorer is reached through the C entry point named
// kScoringModuleEntry; the module uses the program's runtime and the
// scorer's own checks, which the program exports to it
// (cmake/module-imports.list).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace speech {

class ScoringModule {
 public:
  virtual ~ScoringModule() = default;
  // As PronunciationScorer::score.
  virtual rt::Result<rt::Json> score(const std::vector<int16_t>& pcm, const std::string& text) = 0;
};

// The entry point's name and type: the module's scorer, which lives until exit.
inline constexpr const char* kScoringModuleEntry = "kelpa_speech_module";
using ScoringModuleEntry = ScoringModule* (*)();

}  // namespace speech
