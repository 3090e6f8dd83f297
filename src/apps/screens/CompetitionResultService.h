#pragma once

// CompetitionResultService: the competitions' side of the in-app browser:
// an ended attempt is counted (SVRequestHelper's attempt counts) and its
// result panel (SVCompetitionResultView) is laid over the whole main window,
// its panel centred, reporting to the browser.

#include "common/web/CompetitionService.h"

class CompetitionResultService : public CompetitionService {
 public:
  void consumeAChangeOfCompetition(std::int64_t compId) override;
  void showCompetitionResult(const rt::Json& result, std::int64_t compId,
                             const std::weak_ptr<SVCompetitionResultViewDelegate>& delegate) override;
};

// Installs the service and registers the competition screens
// (SVAppDelegate::installAreas).
void installAppsServices();
