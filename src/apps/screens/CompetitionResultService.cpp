/*
 * Connects the in-app browser to the competitions by spending an attempt and by showing a result
 * panel over the main window. installAppsServices() puts the service in place and registers the
 * competition screens.
 */
#include "apps/screens/CompetitionResultService.h"

#include "apps/competition/CompetitionRecords.h"
#include "apps/competition/SVCompetitionResult.h"
#include "apps/screens/competition/CompetitionScreens.h"
#include "apps/screens/competition/SVCompetitionResultView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/ui/views/Window.h"

void CompetitionResultService::consumeAChangeOfCompetition(std::int64_t compId) {
  CompetitionRecords::spendAttempt(compId);
}

void CompetitionResultService::showCompetitionResult(const rt::Json& result, std::int64_t compId,
                                                     const std::weak_ptr<SVCompetitionResultViewDelegate>& delegate) {
  auto window = SVCommonServe::getMainWindow();
  // With no main window the result is dropped and the delegate hears nothing.
  if (!window) return;
  auto panel = ui::View::make<SVCompetitionResultView>(window->bounds());
  SVCompetitionItem item;
  item.compId = static_cast<int>(compId);
  item.name = CompetitionRecords::competitionName(compId);
  // The item, result and delegate are set before the panel joins the window, so it does not appear
  // unfilled.
  panel->setCompetitionItem(std::move(item));
  panel->setCompetitionResult(SVCompetitionResult::fromJson(result));
  panel->setDelegate(delegate);
  window->addSubview(panel);
}

void installAppsServices() {
  CompetitionService::install(std::make_shared<CompetitionResultService>());
  registerCompetitionScreens();
}
