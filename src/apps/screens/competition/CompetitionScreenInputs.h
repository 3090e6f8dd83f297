#pragma once

// The typed inputs of the competition screens, opened by the study desk and
// by each other: the hall (no inputs), a competition's detail page, and the
// school's competition query. Registered by installAppsServices(). Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controllers/ScreenName.h"

class CompMembersModel;

class CompetitionHallInputs {
 public:
  static inline const ui::ScreenName<CompetitionHallInputs> kScreen{"SVContestHallViewController"};
  virtual ~CompetitionHallInputs() = default;
};

class CompetitionDetailInputs {
 public:
  static inline const ui::ScreenName<CompetitionDetailInputs> kScreen{"SVCompetitionDetailViewController"};
  virtual ~CompetitionDetailInputs() = default;

  long competitionID = 0;
  std::string competitionTitle;
  int presentAmount = 0;
  // The hall's record of the competition (avatar, quiz address, dates).
  std::shared_ptr<CompMembersModel> item;
  // The period text; requested by the page when not given.
  std::optional<std::string> activityTime;
};

class CompetitionQueryInputs {
 public:
  static inline const ui::ScreenName<CompetitionQueryInputs> kScreen{"SVCompetitionQueryViewController"};
  virtual ~CompetitionQueryInputs() = default;
};
