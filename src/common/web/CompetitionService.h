#pragma once

// What the in-app browser needs of the competitions: counting an attempt
// and showing its result panel over the window, whose buttons report to the
// browser (SVCompetitionResultViewDelegate, held weakly). The competition
// area installs it at start-up; without it the browser still ends the
// attempt's page (the load is refused) and counts nothing. Process-wide,
// reset between tests.

#include <cstdint>
#include <memory>

#include "platform/runtime/core/Json.h"

class SVCompetitionResultViewDelegate {
 public:
  virtual ~SVCompetitionResultViewDelegate() = default;
  // A button of the result panel was tapped.
  virtual void competitionResulteView(int button) = 0;
};

class CompetitionService {
 public:
  virtual ~CompetitionService() = default;
  virtual void consumeAChangeOfCompetition(std::int64_t compId) = 0;
  // The attempt's result as the page gave it (keys "compId", "myScore", ...),
  // shown over the main window for the competition `compId`.
  virtual void showCompetitionResult(const rt::Json& result, std::int64_t compId,
                                     const std::weak_ptr<SVCompetitionResultViewDelegate>& delegate) = 0;

  static void install(std::shared_ptr<CompetitionService> service);
  static std::shared_ptr<CompetitionService> installed();
};
