#pragma once

// CompetitionQuizPage: opens a competition's quiz in the in-app browser's
// competition mode ("知识竞赛", no browser button), on the competition's
// address with the session's query for the client's own hosts and the
// school; the browser counts the attempt when the quiz reports its result.
// Main thread only.

#include <memory>

#include "apps/competition/SVCompetitionItem.h"

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

class CompetitionQuizPage {
 public:
  static constexpr const char* kTitle = "知识竞赛";
  // The quiz page pushed on the navigation (none without one).
  static std::shared_ptr<ui::ViewController> open(const std::shared_ptr<ui::NavigationController>& navigation,
                                                   const SVCompetitionItem& item);
};
